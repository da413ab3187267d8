#pragma once
// A component that records the "Hear" messages it receives and the thread each arrived on.

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.hpp"

namespace test_support {

class MessageReceiver : public engine::Component {
 public:
  std::vector<std::string> heard;
  std::vector<std::thread::id> threads;

 protected:
  void OnCreate() override {
    RegisterMessage("Hear", [this](const std::string& argument) {
      heard.push_back(argument);
      threads.push_back(std::this_thread::get_id());
    });
  }
};

}  // namespace test_support
