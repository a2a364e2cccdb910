#pragma once
// Writes the list reply the game reads: each entry as id, name and whole
// seconds joined by the field separator, each record followed by the record
// separator, so that even one entry arrives in list form. Called by service.cpp.

#include <string>
#include <vector>

#include "server/store.h"

namespace zv::server {

std::string format_list_reply(const std::vector<Entry>& entries);

}  // namespace zv::server
