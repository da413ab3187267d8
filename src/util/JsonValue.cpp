/*
 * Builds, copies, changes and frees trees of JSON values. A value holds numbers, flags and short
 * texts in itself, while a list or table keeps its entries in one block that also records the
 * capacity and, for a table, an optional index from key to position. Blocks may be carved out of
 * larger chunks, and a chunk's count decides when its memory goes back. Copying makes new blocks;
 * moving hands the block over. JsonValue::Destroy walks a tree and passes its blocks to
 * BlockReleases, which settles the chunk counts in batches.
 */
#include "util/JsonValue.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

namespace ZQUtils {

namespace json_detail {

// Sizes and capacities are kept in 32 bits, so a larger count throws here instead of being cut off
// by the cast.
std::uint32_t CheckedCount(std::size_t count) {
  if (count > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("JSON list, table or text too long");
  return static_cast<std::uint32_t>(count);
}

// At least doubles the capacity, so repeated appends move entries rarely. Capacity 4 with 5 wanted
// gives 8; capacity 0 with 1 wanted gives 4. The result stops at the 32-bit maximum, and a
// `wanted` beyond that throws.
std::uint32_t GrownCapacity(std::uint32_t capacity, std::size_t wanted) {
  constexpr std::size_t kFirst = 4;
  constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
  CheckedCount(wanted);
  return static_cast<std::uint32_t>(
      std::min(kMost, std::max({wanted, kFirst, std::size_t{capacity} * 2})));
}

namespace {

/// Added to a chunk's count while a carver hands out its blocks, so that blocks freed
/// meanwhile never bring the count to zero.
constexpr std::int64_t kCarvingBias = std::int64_t{1} << 40;
/// Where a chunk's blocks start, past its count.
constexpr std::size_t kChunkHeader = 16;
// The count lies at the chunk's start; a bigger Chunk would be overwritten by the first block.
static_assert(sizeof(Chunk) <= kChunkHeader);

}  // namespace

// Gives back `blocks` shares at once. fetch_sub returns the count before the change, so equality
// means these were the last shares. The acquire-release order makes other threads' use of their
// blocks finish before the memory is deleted.
void ReleaseChunk(Chunk* chunk, std::int64_t blocks) noexcept {
  if (chunk->references.fetch_sub(blocks, std::memory_order_acq_rel) == blocks) {
    chunk->~Chunk();
    ::operator delete(static_cast<void*>(chunk));
  }
}

void* Carver::TakeElsewhere(std::size_t bytes, Chunk*& chunk) {
  // A large block gets an allocation of its own. The null chunk tells BlockReleases::Free to
  // delete it directly.
  if (bytes > kLargestCarved) {
    chunk = nullptr;
    return ::operator new(bytes);
  }
  Retire();
  auto* raw = static_cast<unsigned char*>(::operator new(kChunkBytes));
  // The count starts at the bias alone; the blocks handed out are added in one step by Retire.
  chunk_ = ::new (raw) Chunk{kCarvingBias};
  next_ = raw + kChunkHeader;
  end_ = raw + kChunkBytes;
  return Carve(bytes, chunk);
}

// Swaps the bias for the real number of blocks handed out and lets go of the chunk. With 3 handed
// out and 1 already freed, the count is bias - 1, the change is 3 - bias, and 2 remain. A result
// of 0 means that no block is left to delete the chunk later, so it is deleted here.
void Carver::Retire() noexcept {
  if (chunk_ == nullptr) return;
  const std::int64_t change = handedOut_ - kCarvingBias;
  if (chunk_->references.fetch_add(change, std::memory_order_acq_rel) + change == 0) {
    chunk_->~Chunk();
    ::operator delete(static_cast<void*>(chunk_));
  }
  chunk_ = nullptr;
  handedOut_ = 0;
}

/// Frees blocks, and ends the shares of each run of blocks of one chunk in one change of its
/// count: a decoded tree's blocks come from few chunks, in long runs.
class BlockReleases {
 public:
  BlockReleases() = default;
  // A copy would give back the same shares a second time.
  BlockReleases(const BlockReleases&) = delete;
  BlockReleases& operator=(const BlockReleases&) = delete;
  ~BlockReleases() { Flush(); }

  template <class Item, class Extra>
  void Free(Block<Item, Extra>* block) noexcept {
    // Read before the destructor runs, because the pointer is stored in the block. The entries
    // must already be destroyed or relocated by the caller.
    Chunk* chunk = block->chunk;
    block->~Block();
    if (chunk == nullptr) {
      ::operator delete(static_cast<void*>(block));
      return;
    }
    // A change of chunk ends the run. For blocks from chunks A, A, A, B, the count of A drops by 3
    // when B arrives, and that of B by 1 in the destructor.
    if (chunk != chunk_) {
      Flush();
      chunk_ = chunk;
    }
    ++blocks_;
  }

 private:
  void Flush() noexcept {
    if (blocks_ != 0) ReleaseChunk(chunk_, blocks_);
    blocks_ = 0;
  }

  Chunk* chunk_ = nullptr;
  /// Blocks of `chunk_` freed since the last change of its count.
  std::int64_t blocks_ = 0;
};

namespace {

// Ends the first `count` entries but keeps the block's memory. The count comes from the caller,
// because slots up to the capacity may hold no entry.
template <class Item, class Extra>
void DestroyItems(Block<Item, Extra>* block, std::uint32_t count) {
  if (block == nullptr) return;
  Item* items = block->items();
  for (std::uint32_t i = 0; i < count; ++i) items[i].~Item();
}

/// Moves the first `count` entries of `block` into a new block of `capacity`, with the extra
/// slot, and frees the old one.
template <class Item, class Extra>
void Regrow(typename Block<Item, Extra>::Owner& block, std::uint32_t count,
            std::uint32_t capacity) {
  // Made before the old block is touched, so a failed allocation leaves the container as it was.
  auto grown = Block<Item, Extra>::Make(capacity);
  if (block) {
    Relocate(grown->items(), block->items(), count);
    // A table's index stays valid in the new block because it stores positions, not addresses.
    grown->extra = std::move(block->extra);
  }
  block = std::move(grown);
}

/// A block holding copies of `count` entries at `from`, or none for no entries.
template <class Item, class Extra>
typename Block<Item, Extra>::Owner CopyItems(const Item* from, std::uint32_t count) {
  typename Block<Item, Extra>::Owner block;
  if (count == 0) return block;
  block = Block<Item, Extra>::Make(count);
  // Counts the finished copies, so that when one throws exactly those are destroyed; `block` then
  // frees the memory itself.
  std::uint32_t made = 0;
  try {
    for (; made < count; ++made) ::new (static_cast<void*>(block->items() + made)) Item(from[made]);
  } catch (...) {
    DestroyItems(block.get(), made);
    throw;
  }
  return block;
}

/// A block holding the `count` entries at `from`, relocated, or none for no entries. The
/// entries at `from` are over once the block is made; when making it throws, they are left as
/// they were.
template <class Item, class Extra>
typename Block<Item, Extra>::Owner RelocateItems(Item* from, std::uint32_t count, Carver& carver) {
  typename Block<Item, Extra>::Owner block;
  if (count == 0) return block;
  block = Block<Item, Extra>::Make(count, carver);
  Relocate(block->items(), from, count);
  return block;
}

}  // namespace
}  // namespace json_detail

// --- JsonText -----------------------------------------------------------------------------------

JsonText::JsonText(std::string_view text) {
  if (text.size() <= json_detail::kShortTextCapacity) {
    ::new (&short_) ShortText();
    // The tag of a short text also carries its length: 3 bytes give kShortText + 3.
    short_.tag = static_cast<json_detail::Tag>(json_detail::kShortText + text.size());
    std::copy(text.begin(), text.end(), short_.bytes);
    return;
  }
  const std::uint32_t size = json_detail::CheckedCount(text.size());
  ::new (&long_) LongText();
  long_.bytes.reset(new char[size]);
  std::memcpy(long_.bytes.get(), text.data(), size);
  long_.size = size;
}

JsonText& JsonText::operator=(const JsonText& other) {
  // The copy is made first, so if it throws the old text is still there. The other copy
  // assignments below work the same way.
  if (this != &other) *this = JsonText(other);
  return *this;
}

JsonText& JsonText::operator=(JsonText&& other) noexcept {
  if (this != &other) {
    this->~JsonText();
    Take(other);
  }
  return *this;
}

std::ostream& operator<<(std::ostream& out, const JsonText& text) { return out << text.view(); }

// --- JsonArray ----------------------------------------------------------------------------------

JsonArray::JsonArray(std::initializer_list<JsonValue> items) {
  // An initializer list gives only const access to its items, so they are copied, not moved.
  block_ = json_detail::CopyItems<JsonValue, json_detail::NoExtra>(
      items.begin(), json_detail::CheckedCount(items.size()));
  size_ = static_cast<std::uint32_t>(items.size());
}

// Takes over entries that already exist elsewhere. `size_` has to be declared before `block_`,
// whose initializer reads it. A count that is too large throws before any entry is relocated.
JsonArray::JsonArray(JsonValue* first, std::size_t count, json_detail::Carver& carver)
    : size_(json_detail::CheckedCount(count)),
      block_(json_detail::RelocateItems<JsonValue, json_detail::NoExtra>(first, size_, carver)) {}

JsonArray::JsonArray(const JsonArray& other)
    : size_(other.size_),
      block_(json_detail::CopyItems<JsonValue, json_detail::NoExtra>(other.data(), other.size_)) {}

JsonArray& JsonArray::operator=(const JsonArray& other) {
  if (this != &other) *this = JsonArray(other);
  return *this;
}

JsonArray& JsonArray::operator=(JsonArray&& other) noexcept {
  if (this != &other) {
    // Taken first: `other` may be an entry's list inside this one.
    const std::uint32_t size = std::exchange(other.size_, 0);
    Block::Owner block = std::move(other.block_);
    // Ends the old entries, for which the block's owner is not given a count; the old block itself
    // goes when `block_` is assigned. If `other` was inside one of those entries, it is already
    // empty by now.
    clear();
    size_ = size;
    block_ = std::move(block);
  }
  return *this;
}

const JsonValue& JsonArray::at(std::size_t i) const {
  if (i >= size_) throw std::out_of_range("JSON list index out of range");
  return data()[i];
}

JsonValue& JsonArray::at(std::size_t i) {
  return const_cast<JsonValue&>(static_cast<const JsonArray&>(*this).at(i));
}

// Never shrinks. The old capacity is passed as 0, so nothing is doubled: reserve(100) on an empty
// list gives 100, reserve(2) gives 4.
void JsonArray::reserve(std::size_t capacity) {
  if (capacity <= (block_ ? block_->capacity : 0)) return;
  json_detail::Regrow<JsonValue, json_detail::NoExtra>(block_, size_,
                                                       json_detail::GrownCapacity(0, capacity));
}

// The size is widened before adding 1; in 32 bits a full list's size would wrap to 0 and escape
// the length check.
void JsonArray::Grow() {
  json_detail::Regrow<JsonValue, json_detail::NoExtra>(
      block_, size_,
      json_detail::GrownCapacity(block_ ? block_->capacity : 0, std::size_t{size_} + 1));
}

void JsonArray::push_back(const JsonValue& value) { emplace_back(value); }
void JsonArray::push_back(JsonValue&& value) { emplace_back(std::move(value)); }

// The list must not be empty: the size is unsigned and not checked here. The block keeps its
// capacity.
void JsonArray::pop_back() {
  --size_;
  data()[size_].~JsonValue();
}

// Keeps the block, so refilling up to the old capacity allocates nothing.
void JsonArray::clear() {
  json_detail::DestroyItems(block_.get(), size_);
  size_ = 0;
}

bool operator==(const JsonArray& a, const JsonArray& b) {
  // The sizes are compared first because std::equal takes its length from `a` alone and would read
  // past a shorter `b`.
  return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
}

// --- JsonObject ---------------------------------------------------------------------------------

JsonObject::JsonObject(std::initializer_list<JsonMember> members) {
  // Set rather than Append, so a repeated key keeps its first place and takes the last value: a=1,
  // b=2, a=3 becomes a=3, b=2.
  for (const auto& member : members) Set(member.key, member.value);
}

JsonObject::JsonObject(JsonMember* first, std::size_t count, std::unique_ptr<Index> index,
                       json_detail::Carver& carver)
    : size_(json_detail::CheckedCount(count)),
      block_(json_detail::RelocateItems<JsonMember, std::unique_ptr<Index>>(first, size_, carver)) {
  // The index must give each key's position in the order of the entries at `first`, since Find
  // trusts it. It may come only with at least one member, because an empty table has no block to
  // hold it.
  if (index) block_->extra = std::move(index);
}

JsonObject::JsonObject(const JsonObject& other)
    : size_(other.size_),
      block_(
          json_detail::CopyItems<JsonMember, std::unique_ptr<Index>>(other.data(), other.size_)) {
  // CopyItems copies the members only, so the copy needs an index of its own.
  Reindex();
}

JsonObject& JsonObject::operator=(const JsonObject& other) {
  if (this != &other) *this = JsonObject(other);
  return *this;
}

JsonObject& JsonObject::operator=(JsonObject&& other) noexcept {
  if (this != &other) {
    // Taken first: `other` may be a member's table inside this one.
    const std::uint32_t size = std::exchange(other.size_, 0);
    // The index travels along, as it is the block's extra slot.
    Block::Owner block = std::move(other.block_);
    DestroyMembers();
    size_ = size;
    block_ = std::move(block);
  }
  return *this;
}

// Leaves the size and the index untouched, so each caller must reset both or replace the block.
void JsonObject::DestroyMembers() noexcept { json_detail::DestroyItems(block_.get(), size_); }

// Uses the index when there is one and otherwise compares keys in order. The returned pointer
// lasts only until members are moved or removed, for example when Append regrows the block.
const JsonValue* JsonObject::Find(std::string_view key) const {
  if (!block_) return nullptr;
  const JsonMember* members = block_->items();
  if (const Index* index = block_->extra.get()) {
    auto found = index->find(std::string(key));
    return found == index->end() ? nullptr : &members[found->second].value;
  }
  for (std::uint32_t i = 0; i < size_; ++i) {
    if (members[i].key == key) return &members[i].value;
  }
  return nullptr;
}

JsonValue* JsonObject::Find(std::string_view key) {
  return const_cast<JsonValue*>(static_cast<const JsonObject&>(*this).Find(key));
}

// `value` is the function's own object, so changing the table cannot disturb it. An existing key
// keeps its position.
void JsonObject::Set(std::string_view key, JsonValue value) {
  if (JsonValue* existing = Find(key)) {
    *existing = std::move(value);
    return;
  }
  Append(key, std::move(value));
}

// Does not look for the key, so the caller must know that it is new, as Set does.
void JsonObject::Append(std::string_view key, JsonValue&& value) {
  if (!block_ || size_ == block_->capacity) {
    json_detail::Regrow<JsonMember, std::unique_ptr<Index>>(
        block_, size_,
        json_detail::GrownCapacity(block_ ? block_->capacity : 0, std::size_t{size_} + 1));
  }
  JsonMember* member =
      ::new (static_cast<void*>(data() + size_)) JsonMember{JsonText(key), std::move(value)};
  // Raised only once the member is complete; if building it throws, the slot stays outside the
  // table.
  ++size_;
  if (Index* index = block_->extra.get()) {
    // From here on the index must follow each new member, because Find no longer scans once an
    // index exists.
    index->emplace(std::string(member->key.view()), size_ - 1);
  } else if (size_ > kIndexThreshold) {
    Reindex();
  }
}

bool JsonObject::Erase(std::string_view key) {
  JsonMember* members = data();
  for (std::uint32_t i = 0; i < size_; ++i) {
    if (members[i].key != key) continue;
    // Closes the gap and keeps the order: erasing b from a, b, c, d leaves a, c, d and a
    // moved-from last slot, which is then destroyed.
    std::move(members + i + 1, members + size_, members + i);
    --size_;
    members[size_].~JsonMember();
    // Members behind the gap now sit one position lower than the old index says.
    Reindex();
    return true;
  }
  return false;
}

void JsonObject::Clear() {
  DestroyMembers();
  size_ = 0;
  // A leftover index would lead Find to destroyed members.
  if (block_) block_->extra.reset();
}

// Rebuilds the index from the members, or leaves none for a table of at most kIndexThreshold. The
// old one is dropped first and the new one stored only when complete, so if building it throws,
// Find falls back to scanning.
void JsonObject::Reindex() {
  if (!block_) return;
  block_->extra.reset();
  if (size_ <= kIndexThreshold) return;
  auto index = std::make_unique<Index>();
  index->reserve(std::size_t{size_} * 2);
  const JsonMember* members = block_->items();
  for (std::uint32_t i = 0; i < size_; ++i) index->emplace(std::string(members[i].key.view()), i);
  block_->extra = std::move(index);
}

// Order counts: two tables with the same members in a different order are unequal.
bool operator==(const JsonObject& a, const JsonObject& b) {
  return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
}

// --- JsonValue ----------------------------------------------------------------------------------

JsonValue::JsonValue(const JsonValue& other) { CopyFrom(other); }

JsonValue& JsonValue::operator=(const JsonValue& other) {
  if (this != &other) *this = JsonValue(other);
  return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
  if (this == &other) return *this;
  // A value without storage of its own cannot contain `other`, so the detour through a temporary
  // is not needed.
  if (!OwnsStorage()) {
    MoveFrom(other);
    return *this;
  }
  // Taken first: `other` may live inside this value.
  JsonValue taken(std::move(other));
  Destroy();
  MoveFrom(taken);
  return *this;
}

// Builds into this value without ending what it held, so it must own nothing at this point. The
// tag is read through `scalar_` whatever the value holds, so all forms must keep it in the same
// place.
void JsonValue::CopyFrom(const JsonValue& other) {
  switch (other.scalar_.tag) {
    case json_detail::kLongTextTag:
      ::new (&text_) JsonText(other.text_);
      break;
    case json_detail::kArrayTag:
      ::new (&array_) JsonArray(other.array_);
      break;
    case json_detail::kObjectTag:
      ::new (&object_) JsonObject(other.object_);
      break;
    default:
      // The remaining kinds, short texts included, lie wholly inside the value and own nothing, so
      // their bytes are the copy.
      std::memcpy(static_cast<void*>(this), static_cast<const void*>(&other), sizeof(JsonValue));
      break;
  }
}

void JsonValue::Destroy() noexcept {
  // One collector serves the whole walk, so a run of blocks can span nested containers; its
  // destructor settles the last run.
  json_detail::BlockReleases releases;
  DestroyWith(releases);
}

void JsonValue::DestroyWith(json_detail::BlockReleases& releases) noexcept {
  // The last entry of a list or table is destroyed by this loop once the container's block is
  // freed, not by recursion: a chain of containers, each the last entry of the one before,
  // takes no stack. It waits in `spare`, relocated out of the block.
  alignas(JsonValue) unsigned char spare[sizeof(JsonValue)];
  JsonValue* const held = std::launder(reinterpret_cast<JsonValue*>(spare));
  JsonValue* value = this;
  while (true) {
    JsonValue* last = nullptr;
    switch (value->scalar_.tag) {
      case json_detail::kLongTextTag:
        value->text_.~JsonText();
        return;
      case json_detail::kArrayTag: {
        const std::uint32_t size = value->array_.size_;
        // Taken from its owner, because the block has to go through `releases`. The container is
        // left without a block, so `held` can be overwritten in a later round.
        JsonArray::Block* block = value->array_.block_.release();
        if (block == nullptr) return;
        JsonValue* items = block->items();
        // Entries before the last are handled by recursion, so stack depth grows only with nesting
        // through them. Writing i + 1 < size avoids the wrap of size - 1 for an empty list.
        for (std::uint32_t i = 0; i + 1 < size; ++i) {
          if (items[i].OwnsStorage()) items[i].DestroyWith(releases);
        }
        if (size != 0 && items[size - 1].OwnsStorage()) {
          // Must happen before the block is freed, since the entry lies inside it.
          json_detail::Relocate(held, &items[size - 1]);
          last = held;
        }
        releases.Free(block);
        break;
      }
      case json_detail::kObjectTag: {
        const std::uint32_t size = value->object_.size_;
        JsonObject::Block* block = value->object_.block_.release();
        if (block == nullptr) return;
        JsonMember* members = block->items();
        for (std::uint32_t i = 0; i < size; ++i) {
          // Every key ends here, the last one too; only the last value outlives the loop.
          members[i].key.~JsonText();
          if (i + 1 < size && members[i].value.OwnsStorage())
            members[i].value.DestroyWith(releases);
        }
        if (size != 0 && members[size - 1].value.OwnsStorage()) {
          json_detail::Relocate(held, &members[size - 1].value);
          last = held;
        }
        releases.Free(block);
        break;
      }
      default:
        return;
    }
    if (last == nullptr) return;
    value = last;
  }
}

// The view points into this value, for a short text into the value's own bytes, so it must not be
// used after the value is changed, moved or destroyed.
std::optional<std::string_view> JsonValue::GetString() const {
  if (!IsString()) return std::nullopt;
  return text_.view();
}

bool JsonValue::AsBool(bool fallback) const {
  // A pointer, so that a stored false is told apart from a value that is not a flag.
  const bool* value = GetBool();
  return value != nullptr ? *value : fallback;
}

double JsonValue::AsNumber(double fallback) const {
  const double* value = GetNumber();
  return value != nullptr ? *value : fallback;
}

// Returns a copy, which stays valid after the value is gone.
std::string JsonValue::AsString(std::string_view fallback) const {
  return std::string(GetString().value_or(fallback));
}

// Null means either that the key is missing or that this value is not a table.
const JsonValue* JsonValue::Find(std::string_view key) const {
  const JsonObject* table = GetObject();
  return table != nullptr ? table->Find(key) : nullptr;
}

bool operator==(const JsonValue& a, const JsonValue& b) {
  // Kinds are compared rather than tags, because a text's tag depends on its length and storage.
  const JsonKind kind = a.kind();
  if (kind != b.kind()) return false;
  switch (kind) {
    case JsonKind::None:
      return true;
    case JsonKind::Bool:
      return a.scalar_.flag == b.scalar_.flag;
    case JsonKind::Number:
      // Ordinary floating-point comparison: 0.0 equals -0.0, and a tree holding a NaN is unequal
      // even to its own copy.
      return a.scalar_.number == b.scalar_.number;
    case JsonKind::String:
      return a.GetString() == b.GetString();
    case JsonKind::Array:
      return a.array_ == b.array_;
    case JsonKind::Object:
      return a.object_ == b.object_;
  }
  return false;
}

}  // namespace ZQUtils
