#pragma once
// The single facade of the process. Its construction registers the start-up
// command; StartUp runs it once.

#include <memory>
#include <mutex>

#include "core/Facade.h"

class AppFacade : public Facade {
 public:
  // Created on the first read, on the main thread.
  static AppFacade& Instance();

  // Sends "StartUp", then removes that command, also when the start-up throws, so
  // the start-up runs at most once per process.
  void StartUp();

  void InitFramework() override;

  // Tests only: forgets the facade, the controller and every registered manager.
  static void ResetForTests();

 private:
  AppFacade();
  static std::unique_ptr<AppFacade> _instance;
  static std::mutex instanceLock;
};
