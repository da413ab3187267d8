#pragma once
// The payload of free-form events, timed events and custom data: text keys to text values, each
// key once, in the order the entries were added. The order matters: cutting a mapping down to
// its limit drops the earliest entries. Callers share a mapping through `EventDataPtr`, because
// the plug-in holds the caller's own mapping until it is sent and may shorten it in place.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tallyo {

class EventData {
 public:
  using Entry = std::pair<std::string, std::string>;

  EventData() = default;
  /// Entries in the order given; a repeated key throws as `Add` does.
  EventData(std::initializer_list<Entry> entries);

  /// Appends a new entry; throws std::invalid_argument when `key` is already present.
  void Add(std::string key, std::string value);
  /// Replaces the value of `key` in place, or appends the entry.
  void Set(std::string key, std::string value);
  /// Removes `key`; false when it was absent.
  bool Remove(std::string_view key);
  bool ContainsKey(std::string_view key) const;
  /// The value of `key`, or null. Transient: invalidated by the next change.
  const std::string* Find(std::string_view key) const;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  /// One JSON object of text members, as the framework's JSON codec writes it.
  std::string ToJson() const;

  friend bool operator==(const EventData&, const EventData&) = default;

 private:
  std::vector<Entry> entries_;
};

/// A caller's mapping, shared with the plug-in; null stands for "no data".
using EventDataPtr = std::shared_ptr<EventData>;

/// A new shared mapping with these entries.
EventDataPtr MakeEventData(std::initializer_list<EventData::Entry> entries = {});

}  // namespace Tallyo
