#pragma once
// Owners of what GLib hands out by reference: one reference of a GObject,
// and one signal handler, which is disconnected while its object still lives
// so that no emission reaches the receiver after it has gone.

#include <glib-object.h>

#include <utility>

namespace tk::gtk {

// Holds one reference of a GObject and gives it back on destruction.
template <typename T>
class GObjectRef {
 public:
  GObjectRef() = default;
  // Adopts a reference the caller owns (a constructor's full reference).
  explicit GObjectRef(T* object) : object_(object) {}
  // Owns a floating object (a new widget), sinking its floating reference.
  static GObjectRef Sink(T* object) {
    g_object_ref_sink(object);
    return GObjectRef(object);
  }
  // Takes a reference of its own on an object someone else holds.
  static GObjectRef Share(T* object) {
    if (object != nullptr) g_object_ref(object);
    return GObjectRef(object);
  }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
  GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectRef& operator=(GObjectRef&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.object_, nullptr));
    return *this;
  }
  ~GObjectRef() { Reset(); }

  T* Get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void Reset(T* object = nullptr) {
    if (object_ != nullptr) g_object_unref(object_);
    object_ = object;
  }

 private:
  T* object_ = nullptr;
};

// One connected signal handler of an instance the caller keeps alive for
// at least as long as the connection.
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, gulong handler) : instance_(instance), handler_(handler) {}
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  SignalConnection(SignalConnection&& other) noexcept
      : instance_(std::exchange(other.instance_, nullptr)),
        handler_(std::exchange(other.handler_, 0)) {}
  SignalConnection& operator=(SignalConnection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      instance_ = std::exchange(other.instance_, nullptr);
      handler_ = std::exchange(other.handler_, 0);
    }
    return *this;
  }
  ~SignalConnection() { Disconnect(); }

  // A widget destroyed meanwhile has had its handlers taken off already.
  void Disconnect() {
    if (instance_ != nullptr && handler_ != 0 &&
        g_signal_handler_is_connected(instance_, handler_) != FALSE) {
      g_signal_handler_disconnect(instance_, handler_);
    }
    instance_ = nullptr;
    handler_ = 0;
  }

 private:
  gpointer instance_ = nullptr;
  gulong handler_ = 0;
};

inline SignalConnection ConnectSignal(gpointer instance, const char* signal, GCallback callback,
                                      gpointer data) {
  return {instance, g_signal_connect(instance, signal, callback, data)};
}

}  // namespace tk::gtk
