#pragma once
// The wire format that the game and the leaderboard service share: endpoint
// paths, the client value's default, and the separators of the list reply.
// Included by the service (server/) and by the game's client (leaderboard/, game/).

#include <cstddef>
#include <string_view>

namespace zv::reply_format {

inline constexpr std::string_view kSubmitPath = "/quelmira/addHiscore.php";
inline constexpr std::string_view kListPath = "/quelmira/ShowHiscore.php";

// The client value both requests carry in the field "hash" unless a
// deployment sets its own.
inline constexpr std::string_view kDefaultClientValue = "4817";

// A list reply is records, each followed by kRecordSeparator; a record is
// entry id, name and whole seconds joined by kFieldSeparator.
inline constexpr std::string_view kRecordSeparator = ",,,";
inline constexpr std::string_view kFieldSeparator = "___";

// How many entries a list reply holds at most.
inline constexpr std::size_t kListSize = 10;

}  // namespace zv::reply_format
