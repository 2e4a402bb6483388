#include "tools/gamepeer/Conversation.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <stdexcept>
#include <string>

namespace gamepeer {
namespace {

using nlohmann::json;

std::string FromHex(const std::string& hex) {
  if (hex.size() % 2) throw std::invalid_argument("bodyHex has an odd number of digits");
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    auto digit = [&](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      throw std::invalid_argument("bodyHex has a character that is not a hex digit");
    };
    out.push_back(static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1])));
  }
  return out;
}

ScriptedPacket ParsePacket(const json& j) {
  if (!j.is_object()) throw std::invalid_argument("a packet must be an object");
  ScriptedPacket p;
  p.packet.eventType = static_cast<std::int16_t>(j.value("event", 0));
  if (j.contains("netCall")) p.netCall = j.at("netCall").get<std::int32_t>();
  if (j.contains("body")) p.packet.body = j.at("body").get<std::string>();
  if (j.contains("bodyHex")) p.packet.body = FromHex(j.at("bodyHex").get<std::string>());
  p.packet.body.append(j.value("padding", std::size_t{0}), '\0');
  p.packet.gzip = j.value("gzip", false);
  if (j.contains("split")) p.split = j.at("split").get<std::vector<std::size_t>>();
  return p;
}

std::vector<ScriptedPacket> ParsePackets(const json& j, const char* key) {
  std::vector<ScriptedPacket> out;
  if (!j.contains(key)) return out;
  if (!j.at(key).is_array()) throw std::invalid_argument(std::string(key) + " must be an array");
  for (const auto& p : j.at(key)) out.push_back(ParsePacket(p));
  return out;
}

std::string Printable(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < 64; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      static const char* digits = "0123456789abcdef";
      out += "\\x";
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 15]);
    }
  }
  if (bytes.size() > 64) out += "...";
  return out;
}

bool SendAll(PeerConnection& connection, const std::vector<ScriptedPacket>& packets, std::int32_t callId,
             std::ostream& log) {
  for (const auto& p : packets) {
    ServerPacket packet = p.packet;
    packet.netCall = p.netCall.value_or(callId);
    log << "packet event=" << packet.eventType << " netCall=" << packet.netCall << " bytes=" << packet.body.size()
        << (packet.gzip ? " gzip" : "") << (p.split.empty() ? "" : " split") << '\n';
    if (!connection.SendPacket(packet, p.split)) return false;
  }
  return true;
}

}  // namespace

Conversation ParseConversation(std::string_view text) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {
    throw std::invalid_argument(std::string("conversation is not valid JSON: ") + e.what());
  }
  if (!j.is_object()) throw std::invalid_argument("conversation must be a JSON object");
  try {
    Conversation c;
    c.greeting = ParsePackets(j, "greeting");
    if (j.contains("rules")) {
      for (const auto& r : j.at("rules")) {
        Rule rule;
        rule.event = static_cast<std::uint16_t>(r.at("event").get<int>() & 0xFFFF);
        rule.reply = ParsePackets(r, "reply");
        rule.close = r.value("close", false);
        c.rules.push_back(std::move(rule));
      }
    }
    return c;
  } catch (const json::exception& e) {
    throw std::invalid_argument(std::string("conversation: ") + e.what());
  }
}

void RunConversation(PeerConnection& connection, const Conversation& conversation, std::ostream& log) {
  if (!SendAll(connection, conversation.greeting, 0, log)) return;
  for (;;) {
    auto frame = connection.ReadFrame(std::chrono::hours(1));  // bounded by the peer's life
    if (!frame) {
      log << "client gone\n";
      return;
    }
    log << "request event=" << frame->event << " call=" << frame->callId << (frame->zip ? " zip" : "")
        << " body=" << Printable(frame->decoded) << '\n' << std::flush;
    for (const auto& rule : conversation.rules) {
      if (rule.event != frame->event) continue;
      if (!SendAll(connection, rule.reply, frame->callId, log)) return;
      if (rule.close) {
        log << "closing\n";
        connection.Close();
        return;
      }
    }
    log << std::flush;
  }
}

}  // namespace gamepeer
