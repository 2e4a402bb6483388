#pragma once
// The message record the facade hands to commands and views.

#include <any>
#include <optional>
#include <string>

#include "core/IMessage.h"

class Message : public IMessage {
 public:
  explicit Message(std::string name);
  Message(std::string name, std::any body);
  Message(std::string name, std::any body, std::string type);

  const std::string& Name() const override { return m_name; }
  const std::any& Body() const override { return m_body; }
  void SetBody(std::any body) override { m_body = std::move(body); }
  const std::optional<std::string>& Type() const override { return m_type; }
  void SetType(std::optional<std::string> type) override { m_type = std::move(type); }

  // Three lines: the name, the body's text and the type ("null" for a missing part).
  std::string ToString() const override;

 private:
  std::string m_name;
  std::optional<std::string> m_type;
  std::any m_body;
};

// Text of a message body (or of any value held the same way): strings as they are,
// numbers and flags in their usual form, engine objects as the engine prints them,
// "null" for no value.
std::string BodyText(const std::any& body);
