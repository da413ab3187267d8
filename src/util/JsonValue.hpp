#pragma once
// The value tree of the JSON codec: none, boolean, double, text, list or key-value table, each
// value 16 bytes. Short texts live inside the value; lists and tables keep their entries in one
// block each, so that a decoded tree takes few allocations and little memory.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace ZQUtils {

class JsonValue;
struct JsonMember;

/// Kind of a decoded value.
enum class JsonKind : std::uint8_t { None = 0, Bool, Number, String, Array, Object };

namespace json_detail {

/// Layout tag, the first byte of every value: the kinds, then texts kept inside the value
/// (`kShortText` + their length).
using Tag = std::uint8_t;
constexpr Tag kNoneTag = 0;
constexpr Tag kBoolTag = 1;
constexpr Tag kNumberTag = 2;
constexpr Tag kLongTextTag = 3;
constexpr Tag kArrayTag = 4;
constexpr Tag kObjectTag = 5;
constexpr Tag kShortText = 6;
/// Longest text kept inside a value, in bytes.
constexpr std::size_t kShortTextCapacity = 15;

/// A run of memory that a decoder carves the blocks of its lists and tables from, so that a
/// decoded tree takes few allocations. It is freed when its last block goes, on any thread.
struct Chunk {
  /// Blocks still alive, plus a large bias while a carver still hands out blocks of it.
  std::atomic<std::int64_t> references;
};

/// Ends the shares of `blocks` blocks in `chunk`; the last frees it.
void ReleaseChunk(Chunk* chunk, std::int64_t blocks = 1) noexcept;

/// Frees the blocks of a tree being destroyed (see JsonValue.cpp).
class BlockReleases;

/// Hands out the memory of blocks from chunks in turn, on one thread. Blocks larger than a
/// small part of a chunk are allocated alone.
class Carver {
 public:
  Carver() = default;
  Carver(const Carver&) = delete;
  Carver& operator=(const Carver&) = delete;
  ~Carver() { Retire(); }

  /// Memory for `bytes` (a multiple of 8), with the chunk it belongs to, or null as `chunk`
  /// when it was allocated alone.
  void* Take(std::size_t bytes, Chunk*& chunk) {
    // Most blocks fit in what is left of the current chunk.
    if (bytes <= kLargestCarved && static_cast<std::size_t>(end_ - next_) >= bytes)
      return Carve(bytes, chunk);
    return TakeElsewhere(bytes, chunk);
  }

 private:
  /// Bytes of a chunk, and the largest block carved from one: larger blocks are allocated
  /// alone, so that at most this much of a chunk goes unused.
  static constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;
  static constexpr std::size_t kLargestCarved = 2048;

  void* Carve(std::size_t bytes, Chunk*& chunk) {
    void* block = next_;
    next_ += bytes;
    ++handedOut_;
    chunk = chunk_;
    return block;
  }
  /// `Take` for a block allocated alone or carved from a new chunk.
  void* TakeElsewhere(std::size_t bytes, Chunk*& chunk);
  /// Stops handing out blocks of the current chunk.
  void Retire() noexcept;

  Chunk* chunk_ = nullptr;
  unsigned char* next_ = nullptr;
  unsigned char* end_ = nullptr;
  /// Blocks handed out of the current chunk.
  std::int64_t handedOut_ = 0;
};

/// The storage of a list's or table's entries: one allocation holding the capacity, an extra
/// slot of the owner's and room for `capacity` entries. The owner counts and destroys the
/// entries; the block only frees the memory.
template <class Item, class Extra>
struct Block {
  std::uint32_t capacity = 0;
  /// The chunk the block was carved from; null when it was allocated alone.
  Chunk* chunk = nullptr;
  Extra extra{};

  static constexpr std::size_t ItemsOffset() {
    return (sizeof(Block) + alignof(Item) - 1) / alignof(Item) * alignof(Item);
  }
  static constexpr std::size_t Bytes(std::uint32_t capacity) {
    return (ItemsOffset() + std::size_t{capacity} * sizeof(Item) + 7) / 8 * 8;
  }
  Item* items() {
    return std::launder(
        reinterpret_cast<Item*>(reinterpret_cast<unsigned char*>(this) + ItemsOffset()));
  }
  const Item* items() const { return const_cast<Block*>(this)->items(); }

  struct Free {
    void operator()(Block* block) const {
      Chunk* chunk = block->chunk;
      block->~Block();
      if (chunk != nullptr) {
        ReleaseChunk(chunk);
      } else {
        ::operator delete(static_cast<void*>(block));
      }
    }
  };
  using Owner = std::unique_ptr<Block, Free>;

  /// A block with room for `capacity` entries, none of them made yet.
  static Owner Make(std::uint32_t capacity) {
    Owner block(::new (::operator new(Bytes(capacity))) Block());
    block->capacity = capacity;
    return block;
  }
  /// The same, carved by `carver`.
  static Owner Make(std::uint32_t capacity, Carver& carver) {
    Chunk* chunk = nullptr;
    Owner block(::new (carver.Take(Bytes(capacity), chunk)) Block());
    block->capacity = capacity;
    block->chunk = chunk;
    return block;
  }
};

/// Capacity after growth from `capacity` entries to hold at least `wanted`; throws
/// std::length_error past 2^32 - 1 entries.
std::uint32_t GrownCapacity(std::uint32_t capacity, std::size_t wanted);
/// `count` as an entry count or a text length; throws std::length_error past 2^32 - 1.
std::uint32_t CheckedCount(std::size_t count);

struct NoExtra {};

/// Moves the object at `from` to `to`, where nothing lives yet, by copying its bytes; the
/// object at `from` is then over and must be made anew or left alone, never destroyed. Texts,
/// values, lists and tables can move so: each is a tag and plain data or pointers it owns,
/// none points into itself.
template <class T>
void Relocate(T* to, T* from, std::size_t count = 1) {
  if (count != 0)
    std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), count * sizeof(T));
}

}  // namespace json_detail

/// Text of a value or of a table's key: up to `kShortTextCapacity` bytes inside the object,
/// longer texts in storage of their own. Reads and compares as a std::string_view.
class JsonText {
 public:
  /// Empty.
  JsonText() : short_() {}
  JsonText(std::string_view text);
  JsonText(const char* text) : JsonText(std::string_view(text)) {}
  JsonText(const std::string& text) : JsonText(std::string_view(text)) {}
  JsonText(const JsonText& other) : JsonText(other.view()) {}
  JsonText(JsonText&& other) noexcept { Take(other); }
  JsonText& operator=(const JsonText& other);
  JsonText& operator=(JsonText&& other) noexcept;
  ~JsonText() {
    if (short_.tag == json_detail::kLongTextTag) long_.~LongText();
  }

  /// The bytes; the view lasts until the text changes.
  std::string_view view() const {
    if (short_.tag == json_detail::kLongTextTag) return {long_.bytes.get(), long_.size};
    return {short_.bytes, static_cast<std::size_t>(short_.tag - json_detail::kShortText)};
  }
  operator std::string_view() const { return view(); }
  std::size_t size() const { return view().size(); }
  bool empty() const { return size() == 0; }

  /// Whether both hold the same bytes; quicker than comparing views for short texts.
  bool Equals(const JsonText& other) const {
    // The unused bytes of a short text are zero, so its whole form compares.
    if (short_.tag != json_detail::kLongTextTag && other.short_.tag != json_detail::kLongTextTag)
      return std::memcmp(static_cast<const void*>(this), static_cast<const void*>(&other),
                         sizeof(JsonText)) == 0;
    return view() == other.view();
  }

  friend bool operator==(const JsonText& a, std::string_view b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const JsonText& text);

 private:
  /// Takes `other`'s bytes and leaves it empty; this text holds nothing yet.
  void Take(JsonText& other) noexcept {
    json_detail::Relocate(this, &other);
    ::new (&other.short_) ShortText();
  }

  /// Up to `kShortTextCapacity` bytes; the length is in the tag.
  struct ShortText {
    json_detail::Tag tag = json_detail::kShortText;
    char bytes[json_detail::kShortTextCapacity] = {};
  };
  struct LongText {
    json_detail::Tag tag = json_detail::kLongTextTag;
    std::uint32_t size = 0;
    std::unique_ptr<char[]> bytes;
  };

  // Both forms start with the tag, which is also the tag of a value holding the text.
  union {
    ShortText short_;
    LongText long_;
  };
};

/// List of values, in order. Iterators and pointers to entries are invalidated by growth.
class JsonArray {
 public:
  using value_type = JsonValue;
  using iterator = JsonValue*;
  using const_iterator = const JsonValue*;

  JsonArray() = default;
  JsonArray(std::initializer_list<JsonValue> items);
  JsonArray(const JsonArray& other);
  JsonArray(JsonArray&& other) noexcept
      : size_(std::exchange(other.size_, 0)), block_(std::move(other.block_)) {}
  JsonArray& operator=(const JsonArray& other);
  JsonArray& operator=(JsonArray&& other) noexcept;
  ~JsonArray() {
    if (size_ != 0) clear();
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  JsonValue* data() { return block_ ? block_->items() : nullptr; }
  const JsonValue* data() const { return block_ ? block_->items() : nullptr; }
  iterator begin() { return data(); }
  iterator end();
  const_iterator begin() const { return data(); }
  const_iterator end() const;
  JsonValue& operator[](std::size_t i);
  const JsonValue& operator[](std::size_t i) const;
  /// Entry `i`; throws std::out_of_range past the end.
  const JsonValue& at(std::size_t i) const;
  JsonValue& at(std::size_t i);
  JsonValue& front() { return *data(); }
  const JsonValue& front() const { return *data(); }
  JsonValue& back();
  const JsonValue& back() const;

  void reserve(std::size_t capacity);
  void push_back(const JsonValue& value);
  void push_back(JsonValue&& value);
  template <class... Args>
  JsonValue& emplace_back(Args&&... args);
  void pop_back();
  void clear();

  friend bool operator==(const JsonArray& a, const JsonArray& b);

 private:
  friend class JsonValue;
  friend class ZQJSONDecoder;
  using Block = json_detail::Block<JsonValue, json_detail::NoExtra>;

  /// Takes the `count` values at `first` by relocating them into a block of `carver`'s; they
  /// are over there once the list is made.
  JsonArray(JsonValue* first, std::size_t count, json_detail::Carver& carver);
  /// Room for one more entry.
  void Grow();

  // The first field is shared with every form of a value (see JsonValue), which reads it.
  [[maybe_unused]] json_detail::Tag tag_ = json_detail::kArrayTag;
  std::uint32_t size_ = 0;
  Block::Owner block_;
};

/// Key-value table with text keys. Keeps insertion order; setting an existing key replaces its
/// value in place, so a repeated key in a document keeps the last value at the first position.
class JsonObject {
 public:
  JsonObject() = default;
  JsonObject(std::initializer_list<JsonMember> members);
  JsonObject(const JsonObject& other);
  JsonObject(JsonObject&& other) noexcept
      : size_(std::exchange(other.size_, 0)), block_(std::move(other.block_)) {}
  JsonObject& operator=(const JsonObject& other);
  JsonObject& operator=(JsonObject&& other) noexcept;
  ~JsonObject() {
    if (size_ != 0) DestroyMembers();
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  /// Members in insertion order. Transient: invalidated by the next change of the table.
  const JsonMember* begin() const;
  const JsonMember* end() const;
  std::span<const JsonMember> members() const;

  /// The value of `key`, or null. Transient: invalidated by the next change of the table.
  const JsonValue* Find(std::string_view key) const;
  JsonValue* Find(std::string_view key);
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  /// Sets `key` to `value`: replaces an existing value, else appends.
  void Set(std::string_view key, JsonValue value);
  /// Removes `key`; false when it was absent.
  bool Erase(std::string_view key);
  void Clear();

  friend bool operator==(const JsonObject& a, const JsonObject& b);

 private:
  friend class JsonValue;
  friend class ZQJSONDecoder;
  using Index = std::unordered_map<std::string, std::uint32_t>;
  /// Tables up to this size are searched linearly; larger ones keep a hash index.
  static constexpr std::size_t kIndexThreshold = 16;
  /// The index of a large table, kept beside its members.
  using Block = json_detail::Block<JsonMember, std::unique_ptr<Index>>;

  /// Takes the `count` members at `first`, whose keys are unique, by relocating them into a
  /// block of `carver`'s (they are over there once the table is made), and their index, which
  /// the caller makes for tables past `kIndexThreshold` members.
  JsonObject(JsonMember* first, std::size_t count, std::unique_ptr<Index> index,
             json_detail::Carver& carver);
  JsonMember* data() { return block_ ? block_->items() : nullptr; }
  const JsonMember* data() const { return block_ ? block_->items() : nullptr; }
  void Append(std::string_view key, JsonValue&& value);
  void DestroyMembers() noexcept;
  void Reindex();

  // The first field is shared with every form of a value (see JsonValue), which reads it.
  [[maybe_unused]] json_detail::Tag tag_ = json_detail::kObjectTag;
  std::uint32_t size_ = 0;
  Block::Owner block_;
};

/// A decoded value: none, boolean, double, text, list or key-value table.
class JsonValue {
 public:
  /// None.
  JsonValue() : scalar_() {}
  JsonValue(std::nullptr_t) : scalar_() {}
  JsonValue(bool value) : scalar_(json_detail::kBoolTag) { scalar_.flag = value; }
  /// Any integer or floating-point number, stored as a double.
  template <class T>
  requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) JsonValue(T number)
      : scalar_(json_detail::kNumberTag) {
    scalar_.number = static_cast<double>(number);
  }
  JsonValue(const char* text) : JsonValue(std::string_view(text)) {}
  JsonValue(std::string_view text) : text_(text) {}
  JsonValue(const std::string& text) : text_(text) {}
  JsonValue(JsonText text) : text_(std::move(text)) {}
  JsonValue(JsonArray list) : array_(std::move(list)) {}
  JsonValue(JsonObject table) : object_(std::move(table)) {}

  JsonValue(const JsonValue& other);
  JsonValue(JsonValue&& other) noexcept { MoveFrom(other); }
  JsonValue& operator=(const JsonValue& other);
  JsonValue& operator=(JsonValue&& other) noexcept;
  ~JsonValue() {
    if (OwnsStorage()) Destroy();
  }

  JsonKind kind() const {
    return IsText(scalar_.tag) ? JsonKind::String : static_cast<JsonKind>(scalar_.tag);
  }
  bool IsNone() const { return scalar_.tag == json_detail::kNoneTag; }
  bool IsBool() const { return scalar_.tag == json_detail::kBoolTag; }
  bool IsNumber() const { return scalar_.tag == json_detail::kNumberTag; }
  bool IsString() const { return IsText(scalar_.tag); }
  bool IsArray() const { return scalar_.tag == json_detail::kArrayTag; }
  bool IsObject() const { return scalar_.tag == json_detail::kObjectTag; }

  /// Typed reads: null (or nothing) when the value is of another kind. Transient: the
  /// pointers and the text's view last until the value changes.
  const bool* GetBool() const { return IsBool() ? &scalar_.flag : nullptr; }
  const double* GetNumber() const { return IsNumber() ? &scalar_.number : nullptr; }
  std::optional<std::string_view> GetString() const;
  const JsonArray* GetArray() const { return IsArray() ? &array_ : nullptr; }
  const JsonObject* GetObject() const { return IsObject() ? &object_ : nullptr; }
  JsonArray* GetArray() { return IsArray() ? &array_ : nullptr; }
  JsonObject* GetObject() { return IsObject() ? &object_ : nullptr; }

  /// Typed reads with a fallback for values of another kind.
  bool AsBool(bool fallback = false) const;
  double AsNumber(double fallback = 0) const;
  std::string AsString(std::string_view fallback = {}) const;

  /// Member `key` of a table, or null (also for values that are not tables).
  const JsonValue* Find(std::string_view key) const;

  friend bool operator==(const JsonValue& a, const JsonValue& b);

 private:
  static bool IsText(json_detail::Tag tag) {
    return tag == json_detail::kLongTextTag || tag >= json_detail::kShortText;
  }
  /// Whether the value holds storage of its own (a long text, a list or a table).
  bool OwnsStorage() const {
    return scalar_.tag == json_detail::kLongTextTag || scalar_.tag == json_detail::kArrayTag ||
           scalar_.tag == json_detail::kObjectTag;
  }
  /// Takes `other`'s form and leaves it none; this value holds nothing yet.
  void MoveFrom(JsonValue& other) noexcept {
    json_detail::Relocate(this, &other);
    ::new (&other.scalar_) Scalar();
  }
  void CopyFrom(const JsonValue& other);
  /// Ends the live form of a value that owns storage.
  void Destroy() noexcept;
  /// The same, with the blocks of the tree freed through `releases`.
  void DestroyWith(json_detail::BlockReleases& releases) noexcept;

  /// None, booleans and numbers.
  struct Scalar {
    json_detail::Tag tag;
    bool flag = false;
    double number = 0;
    explicit Scalar(json_detail::Tag kind = json_detail::kNoneTag) : tag(kind) {}
  };
  // Every form starts with its tag, so the tag of the live form can be read through any.
  union {
    Scalar scalar_;
    JsonText text_;
    JsonArray array_;
    JsonObject object_;
  };
};

static_assert(sizeof(JsonValue) == 16, "values are 16 bytes");

/// One entry of a table.
struct JsonMember {
  JsonMember() = default;
  JsonMember(JsonText name, JsonValue entry) : key(std::move(name)), value(std::move(entry)) {}

  JsonText key;
  JsonValue value;
  friend bool operator==(const JsonMember& a, const JsonMember& b) {
    return a.key.Equals(b.key) && a.value == b.value;
  }
};

template <class... Args>
JsonValue& JsonArray::emplace_back(Args&&... args) {
  // Made before growing, so that an argument may be an entry of this list.
  JsonValue value(std::forward<Args>(args)...);
  if (!block_ || size_ == block_->capacity) Grow();
  JsonValue* slot = ::new (static_cast<void*>(data() + size_)) JsonValue(std::move(value));
  ++size_;
  return *slot;
}

inline JsonArray::iterator JsonArray::end() { return data() + size_; }
inline JsonArray::const_iterator JsonArray::end() const { return data() + size_; }
inline JsonValue& JsonArray::operator[](std::size_t i) { return data()[i]; }
inline const JsonValue& JsonArray::operator[](std::size_t i) const { return data()[i]; }
inline JsonValue& JsonArray::back() { return data()[size_ - 1]; }
inline const JsonValue& JsonArray::back() const { return data()[size_ - 1]; }

inline const JsonMember* JsonObject::begin() const { return data(); }
inline const JsonMember* JsonObject::end() const { return data() + size_; }
inline std::span<const JsonMember> JsonObject::members() const { return {data(), size_}; }

}  // namespace ZQUtils
