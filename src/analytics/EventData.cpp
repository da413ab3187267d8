#include "analytics/EventData.hpp"

#include <algorithm>
#include <stdexcept>

#include "util/ZQJSON.hpp"

namespace Tallyo {

EventData::EventData(std::initializer_list<Entry> entries) {
  for (const auto& entry : entries) Add(entry.first, entry.second);
}

void EventData::Add(std::string key, std::string value) {
  if (ContainsKey(key)) throw std::invalid_argument("An entry with the key \"" + key + "\" exists");
  entries_.emplace_back(std::move(key), std::move(value));
}

void EventData::Set(std::string key, std::string value) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&key](const Entry& entry) { return entry.first == key; });
  if (it != entries_.end()) {
    it->second = std::move(value);
  } else {
    entries_.emplace_back(std::move(key), std::move(value));
  }
}

bool EventData::Remove(std::string_view key) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [key](const Entry& entry) { return entry.first == key; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

bool EventData::ContainsKey(std::string_view key) const { return Find(key) != nullptr; }

const std::string* EventData::Find(std::string_view key) const {
  for (const auto& entry : entries_) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

std::string EventData::ToJson() const {
  ZQUtils::JsonObject table;
  for (const auto& [key, value] : entries_) table.Set(key, value);
  // Text members always encode; only non-finite numbers could fail.
  return ZQUtils::ZQJSON::JsonEncode(table).value_or("{}");
}

EventDataPtr MakeEventData(std::initializer_list<EventData::Entry> entries) {
  return std::make_shared<EventData>(entries);
}

}  // namespace Tallyo
