#pragma once
// Interned names. Variable, event, state and machine names are kept as small numbers instead of
// strings, so holders and actions stay small and a machine's frame touches less memory. Interning
// happens when a scene loads (on any thread); a number and the text it reads back as stay valid
// for the life of the process. 0 is the empty name.
#include <cstdint>
#include <string>
#include <string_view>

namespace fsm {

using NameId = std::uint32_t;

// The highest number a name can get (holders keep it in 30 bits).
inline constexpr NameId kMaxNameId = (NameId{1} << 30) - 1;

// The number of `name`, the same for every call with the same text.
NameId internName(std::string_view name);
// The text of an interned name; the empty text for a number never handed out.
const std::string& internedName(NameId id);

}  // namespace fsm
