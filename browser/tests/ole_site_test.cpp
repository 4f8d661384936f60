// The host's own COM objects keep COM's rules of identity: every interface
// they answer for leads back to one IUnknown, each one asked for is the one
// handed out, and what they do not implement is refused without a pointer.
#include <ocidl.h>
#include <oleidl.h>

#include <gtest/gtest.h>

#include "browser/ole_site.h"
#include "toolkit/com_ptr.h"

namespace browser {
namespace {

IUnknown* IdentityOf(IUnknown* object) {
  tk::ComPtr<IUnknown> identity;
  if (FAILED(object->QueryInterface(IID_IUnknown, identity.PutVoid()))) return nullptr;
  return identity.Get();  // compared only, after the reference is gone
}

template <typename Interface>
tk::ComPtr<Interface> Ask(IUnknown* object, REFIID iid) {
  tk::ComPtr<Interface> answer;
  EXPECT_EQ(object->QueryInterface(iid, answer.PutVoid()), S_OK);
  return answer;
}

TEST(OleSiteInterfaces, EveryInterfaceOfTheSiteLeadsBackToOneIdentity) {
  const tk::ComPtr<OleSite> site = OleSite::Create(nullptr, RECT{0, 0, 10, 10});
  IUnknown* const identity = IdentityOf(static_cast<IOleClientSite*>(site.Get()));
  ASSERT_NE(identity, nullptr);

  auto client = Ask<IOleClientSite>(identity, IID_IOleClientSite);
  auto inPlace = Ask<IOleInPlaceSite>(identity, IID_IOleInPlaceSite);
  auto window = Ask<IOleWindow>(identity, IID_IOleWindow);
  ASSERT_TRUE(client && inPlace && window);
  EXPECT_EQ(IdentityOf(client.Get()), identity);
  EXPECT_EQ(IdentityOf(inPlace.Get()), identity);
  EXPECT_EQ(IdentityOf(window.Get()), identity);
  // Each pointer works as the interface it was asked for.
  HWND got = reinterpret_cast<HWND>(1);
  EXPECT_EQ(inPlace->GetWindow(&got), S_OK);
  EXPECT_EQ(inPlace->CanInPlaceActivate(), S_OK);
  EXPECT_EQ(client->ShowObject(), S_OK);
}

// The frame as the control gets it when it activates in place.
tk::ComPtr<IOleInPlaceFrame> FrameOf(OleSite& site) {
  tk::ComPtr<IOleInPlaceFrame> frame;
  tk::ComPtr<IOleInPlaceUIWindow> document;
  RECT position{};
  RECT clip{};
  OLEINPLACEFRAMEINFO info{};
  info.cb = sizeof info;
  EXPECT_EQ(site.GetWindowContext(frame.Put(), document.Put(), &position, &clip, &info), S_OK);
  return frame;
}

TEST(OleSiteInterfaces, TheFrameAnswersForItsWholeChainAndNothingElse) {
  const tk::ComPtr<OleSite> site = OleSite::Create(nullptr, RECT{0, 0, 10, 10});
  const tk::ComPtr<IOleInPlaceFrame> handedOut = FrameOf(*site.Get());
  ASSERT_TRUE(handedOut);
  IUnknown* const frame = handedOut.Get();
  IUnknown* const identity = IdentityOf(frame);
  ASSERT_NE(identity, nullptr);
  for (const IID* iid : {&IID_IOleWindow, &IID_IOleInPlaceUIWindow, &IID_IOleInPlaceFrame}) {
    auto answer = Ask<IUnknown>(frame, *iid);
    ASSERT_TRUE(answer);
    EXPECT_EQ(IdentityOf(answer.Get()), identity);
  }
  IUnknown* untouched = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(frame->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(&untouched)),
            E_NOINTERFACE);
  EXPECT_EQ(untouched, nullptr);
  EXPECT_EQ(frame->QueryInterface(IID_IOleWindow, nullptr), E_POINTER);
}

TEST(OleSiteInterfaces, TheSiteRefusesWhatItDoesNotImplement) {
  const tk::ComPtr<OleSite> site = OleSite::Create(nullptr, RECT{0, 0, 10, 10});
  IUnknown* const identity = IdentityOf(static_cast<IOleClientSite*>(site.Get()));
  for (const IID* iid : {&IID_IOleInPlaceFrame, &IID_IDispatch, &IID_IOleObject}) {
    IUnknown* untouched = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(identity->QueryInterface(*iid, reinterpret_cast<void**>(&untouched)), E_NOINTERFACE);
    EXPECT_EQ(untouched, nullptr);
  }
  EXPECT_EQ(identity->QueryInterface(IID_IOleClientSite, nullptr), E_POINTER);
}

}  // namespace
}  // namespace browser
