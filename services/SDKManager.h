#pragma once
// The bridge to the publisher's SDK integration in the Android activity: reads the
// build's publishing, account and payment channels on its first frame, forwards game
// events, answers for the device id and the notch height, turns the back key into a
// script call and hands the SDK's JSON callbacks to the scripts. Off Android (no
// Java bridge) every call takes its desktop answer. Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "core/Manager.h"
#include "platform/device/JavaBridge.h"

class SDKManager : public Manager {
 public:
  std::string_view className() const override { return "SDKManager"; }

  // Android only.
  std::shared_ptr<device::JavaObject> ajc_PlayerClass;
  std::shared_ptr<device::JavaObject> currentActivity;

  // From the activity's "sChannel", "sAccountChannel" and "sMoneyChannel"; the
  // defaults stay off Android.
  static int currentChannel;
  static std::string accountChannel;
  static std::string moneyChannel;

  // "doGameEvent" on the activity; nothing off Android.
  void DoGameEvent(std::string_view eventStr);
  // "GetDeveceUUID" of the activity; empty off Android.
  std::string GetDeveiceUUID();
  // "GetNotchScreenHeight" of the activity; off Android 38 on a 1125 x 2436 screen, else 0.
  int GetDeveiceNotchScreenHeight();
  // The SDK's callback (JSON text), sent by name to the object "GameManager".
  // Throws the parse error for a text that is not JSON.
  void OnGameSDKCallBack(std::string_view callbackResult);

  void Start() override;
  void Update() override;
  bool ReceiveMessage(std::string_view operation, std::string_view argument) override;

  // Tests only: the three channels back to their defaults.
  static void ResetForTests();

 private:
  bool OnAndroid() const;
  device::JavaObject& Activity(std::string_view operation);
};
