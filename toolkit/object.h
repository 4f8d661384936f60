#pragma once

namespace tk {

// Root of every toolkit class, so that handlers can take a common sender.
class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
};

}  // namespace tk
