#pragma once
// A scripted conversation for the peer, read from JSON:
//
// {
//   "greeting": [ <packet>, ... ],          sent as soon as a client connects
//   "rules": [
//     { "event": 1001,                      a request event (low 16 bits; -1 allowed)
//       "reply": [ <packet>, ... ],         sent in order for each such request
//       "close": false }                    close the connection afterwards
//   ]
// }
// <packet>: { "event": 7, "netCall": 3, "body": "text" | "bodyHex": "4142",
//             "padding": 2, "gzip": true, "split": [3, 15] }
// "netCall" defaults to the request's call id (0 in the greeting); "padding"
// appends zero bytes to the body before compression; "split" cuts the frame
// into separate writes at those offsets.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/gamepeer/PeerConnection.h"
#include "tools/gamepeer/WireFormat.h"

namespace gamepeer {

struct ScriptedPacket {
  ServerPacket packet;
  std::optional<std::int32_t> netCall;  // empty: the request's call id
  std::vector<std::size_t> split;
};

struct Rule {
  std::uint16_t event = 0;
  std::vector<ScriptedPacket> reply;
  bool close = false;
};

struct Conversation {
  std::vector<ScriptedPacket> greeting;
  std::vector<Rule> rules;
};

// Throws std::invalid_argument naming what is wrong.
Conversation ParseConversation(std::string_view json);

// Serves one client until it closes, a closing rule has run, or the peer's life
// ends. Writes one line per request and per packet to `log`. Requests without a
// rule are logged and left unanswered.
void RunConversation(PeerConnection& connection, const Conversation& conversation, std::ostream& log);

}  // namespace gamepeer
