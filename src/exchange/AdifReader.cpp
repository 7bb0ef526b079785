#include "exchange/AdifReader.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxName = 255;
constexpr int kMaxType = 32;
constexpr qsizetype kMaxLength = 65535;
// The record text stops growing here: only a broken or hostile file has such a record.
constexpr size_t kMaxRecordText = size_t(1) << 20;

// The user fields are also read under these names.
struct TAlias {
  const char* name;
  TAdifField field;
};
const TAlias kAliases[] = {
    {"USERDEF1", TAdifField::USER1},
    {"USERDEF2", TAdifField::USER2},
    {"USERDEF3", TAdifField::USER3},
    {"APP_LOGGER32_USER_1", TAdifField::USER1},
    {"APP_LOGGER32_USER_2", TAdifField::USER2},
    {"APP_LOGGER32_USER_3", TAdifField::USER3},
};

// The first 8 bytes of `data` (which must have 16 readable bytes) as one word, the next
// 8 as another, each cut to the name's size.
std::uint64_t Word8(const char* data, int bytes) {
  if (bytes <= 0) return 0;
  std::uint64_t w;
  std::memcpy(&w, data, 8);
  return bytes >= 8 ? w : w & ((std::uint64_t(1) << (8 * bytes)) - 1);
}

// A byte of a tag name as it is kept (upper-cased), or -1 for the bytes that end a name:
// ":", ">" and "<".
struct TNameBytes {
  short map[256];
  constexpr TNameBytes() : map() {
    for (int c = 0; c < 256; ++c) map[c] = static_cast<short>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    map[static_cast<unsigned char>(':')] = map[static_cast<unsigned char>('>')] = map[static_cast<unsigned char>('<')] = -1;
  }
  constexpr short operator[](unsigned char c) const { return map[c]; }
};
constexpr TNameBytes kNameByte;

}  // namespace

struct TAdifReader::TNameKey {
  std::uint64_t head, tail;
  int size;

  // From a buffer with at least 16 readable bytes.
  static TNameKey Of(const char* padded, int size) { return {Word8(padded, size), Word8(padded + 8, size - 8), size}; }
  static TNameKey Of(const QByteArray& name) {
    char padded[16] = {};
    std::memcpy(padded, name.constData(), static_cast<size_t>(std::min<qsizetype>(name.size(), 16)));
    return Of(padded, static_cast<int>(name.size()));
  }
  unsigned Hash(unsigned shift) const {
    const std::uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ static_cast<unsigned>(size);
    return static_cast<unsigned>((h * 0xFF51AFD7ED558CCDull) >> shift);
  }
};

struct TAdifReader::TTag {
  int nameSize = 0;
  qsizetype valueStart = 0;  // set once the ">" of the tag is found
  qsizetype valueSize = 0;
  qsizetype next = 0;  // Complete: behind the value; NotTag: where scanning goes on
  bool headerDone = false;
};

TAdifReader::TAdifReader(const TAdifSettings& settings, int blockSize)
    : settings_(settings), blockSize_(std::max(blockSize, 16)) {
  BuildLookup();
}

TAdifReader::~TAdifReader() = default;

void TAdifReader::BuildLookup() {
  std::vector<std::pair<QByteArray, int>> names;
  for (const TAdifFieldInfo& info : AdifFields())
    if (info.read) names.emplace_back(QByteArray(info.name), static_cast<int>(info.id));
  for (const TAlias& a : kAliases) names.emplace_back(QByteArray(a.name), static_cast<int>(a.field));
  // The configured tag names of the user fields read back into them, unless they name a
  // field of their own.
  for (int n = 0; n < 3; ++n) {
    const QByteArray tag = settings_.userTags[static_cast<size_t>(n)].toUpper();
    if (!tag.isEmpty() && tag.size() <= kMaxName) names.emplace_back(tag, static_cast<int>(TAdifField::USER1) + n);
  }
  unsigned bits = 4;
  while ((1u << bits) < names.size() * 2) ++bits;
  shift_ = 64 - bits;
  mask_ = (1u << bits) - 1;
  slots_.assign(size_t(1) << bits, TSlot());
  for (const auto& [name, field] : names) {
    const TNameKey key = TNameKey::Of(name);
    unsigned i = key.Hash(shift_);
    if (Lookup(key, name.constData()) >= 0) continue;  // the first entry of a name wins
    while (slots_[i].field >= 0) i = (i + 1) & mask_;
    TSlot& slot = slots_[i];
    slot.head = key.head;
    slot.tail = key.tail;
    slot.size = static_cast<std::int16_t>(key.size);
    slot.field = static_cast<std::int16_t>(field);
    if (key.size > 16) {
      slot.longName = static_cast<std::int32_t>(longNames_.size());
      longNames_.push_back(name);
    }
  }
  for (const TAdifRename& r : settings_.renames)
    if (r.from.size() <= kMaxName && r.to.size() <= kMaxName) renames_.emplace_back(r.from, r.to);
}

bool TAdifReader::LongNameMatches(const TSlot& s, const char* name) const {
  return std::memcmp(longNames_[static_cast<size_t>(s.longName)].constData() + 16, name + 16,
                     static_cast<size_t>(s.size - 16)) == 0;
}

int TAdifReader::Lookup(const TNameKey& key, const char* name) const {
  for (unsigned i = key.Hash(shift_);; i = (i + 1) & mask_) {
    const TSlot& s = slots_[i];
    if (s.field < 0) return -1;
    if (s.head == key.head && s.tail == key.tail && s.size == key.size && (key.size <= 16 || LongNameMatches(s, name)))
      return s.field;
  }
}

bool TAdifReader::OpenAdifInput(const QString& path) {
  CloseAdifInput();
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::ReadOnly)) return false;
  file_ = std::move(file);
  input_ = file_.get();
  return true;
}

void TAdifReader::SetInput(QIODevice* device) {
  CloseAdifInput();
  input_ = device;
}

void TAdifReader::CloseAdifInput() {
  input_ = nullptr;
  file_.reset();
}

TAdifReader::TScan TAdifReader::ParseTag(const char* buf, qsizetype at, qsizetype end, TTag* tag) {
  // The name: bytes up to ":", ">" or "<", upper-cased through a table on the way.
  const qsizetype first = at + 1;
  const qsizetype limit = std::min(end, first + kMaxName + 1);
  qsizetype i = first;
  while (i < limit) {
    const unsigned char c = static_cast<unsigned char>(buf[i]);
    const short mapped = kNameByte[c];
    if (mapped < 0) break;
    name_[i - first] = static_cast<char>(mapped);
    ++i;
  }
  const int n = static_cast<int>(i - first);
  if (n > kMaxName) {
    tag->next = first;
    return TScan::NotTag;
  }
  if (i == end) return TScan::Incomplete;
  if (buf[i] == '<') {  // the first "<" was a stray byte; the second may open a tag
    tag->next = i;
    return TScan::NotTag;
  }
  tag->nameSize = n;
  if (buf[i] == '>') {
    tag->headerDone = true;
    tag->valueStart = tag->next = i + 1;
    tag->valueSize = 0;
    return TScan::Complete;
  }
  ++i;  // behind ':'
  qsizetype length = 0;
  bool tooLong = false;
  while (i < end && buf[i] >= '0' && buf[i] <= '9') {
    length = length * 10 + (buf[i] - '0');
    if (length > kMaxLength) {
      tooLong = true;
      length = kMaxLength;  // keeps the number bounded while the digits run on
    }
    ++i;
  }
  if (i == end) return TScan::Incomplete;
  if (buf[i] == ':') {  // a type indicator, skipped
    const qsizetype typeStart = ++i;
    while (true) {
      if (i == end) return TScan::Incomplete;
      if (buf[i] == '>') break;
      if (buf[i] == '<' || i - typeStart >= kMaxType) {
        tag->next = buf[i] == '<' ? i : at + 1;
        return TScan::NotTag;
      }
      ++i;
    }
  }
  if (buf[i] != '>') {  // "<CALL:5 x>": not a tag; scanning goes on from here
    tag->next = i;
    return TScan::NotTag;
  }
  ++i;
  if (tooLong) {
    tag->next = i;
    return TScan::NotTag;
  }
  tag->headerDone = true;
  tag->valueStart = i;
  tag->valueSize = length;
  if (end - i < length) return TScan::Incomplete;
  tag->next = i + length;
  return TScan::Complete;
}

void TAdifReader::AppendToText(const char* value, qsizetype valueSize, int nameSize) {
  char digits[8];
  int d = 0;
  for (qsizetype v = valueSize; d == 0 || v > 0; v /= 10) digits[d++] = static_cast<char>('0' + v % 10);
  const size_t need = textSize_ + 2 + static_cast<size_t>(nameSize) + 1 + static_cast<size_t>(d) + 1 +
                      static_cast<size_t>(valueSize);
  if (need > kMaxRecordText) return;
  // The text keeps 16 bytes to spare, so a short name is copied as one 16-byte move (the
  // name buffer is longer than any name).
  if (need + 16 > textCapacity_) {
    size_t capacity = std::max<size_t>(textCapacity_ * 2, 4096);
    while (capacity < need + 16) capacity *= 2;
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (textSize_ > 0) std::memcpy(bigger.get(), text_.get(), textSize_);
    text_ = std::move(bigger);
    textCapacity_ = capacity;
  }
  // " <NAME:len>value"
  char* out = text_.get() + textSize_;
  *out++ = ' ';
  *out++ = '<';
  if (nameSize <= 16) {
    std::memcpy(out, name_, 16);
  } else {
    std::memcpy(out, name_, static_cast<size_t>(nameSize));
  }
  out += nameSize;
  *out++ = ':';
  while (d > 0) *out++ = digits[--d];
  *out++ = '>';
  std::memcpy(out, value, static_cast<size_t>(valueSize));
  textSize_ = need;
}

void TAdifReader::ProcessTag(const char* buf, const TTag& tag, const TRecordRoutine& onRecord) {
  const int n = tag.nameSize;
  if (n == 3 && std::memcmp(name_, "EOR", 3) == 0) {
    if (onRecord) {
      // Into the text handed on; its storage is reused unless the routine kept a copy.
      recordText_.resize(static_cast<qsizetype>(textSize_));
      if (textSize_ > 0) std::memcpy(recordText_.data(), text_.get(), textSize_);
      onRecord(record_, recordText_);
    }
    record_.Reset();
    textSize_ = 0;
    return;
  }
  if (n == 3 && std::memcmp(name_, "EOH", 3) == 0) {
    headerProgramId_ = record_.Text(TAdifField::PROGRAMID);
    record_.Reset();
    textSize_ = 0;
    return;
  }
  const char* value = buf + tag.valueStart;
  const qsizetype valueSize = tag.valueSize;
  AppendToText(value, valueSize, n);

  const char* name = name_;
  int size = n;
  for (const auto& [from, to] : renames_) {
    if (from.size() == size && std::memcmp(from.constData(), name, static_cast<size_t>(size)) == 0) {
      // The new name goes through the same padded buffer as a name read from the file.
      std::memcpy(renamed_, to.constData(), static_cast<size_t>(to.size()));
      name = renamed_;
      size = static_cast<int>(to.size());
      break;
    }
  }
  const int field = Lookup(TNameKey::Of(name, size), name);
  if (field >= 0) record_.AssignBytes(static_cast<TAdifField>(field), value, valueSize);
}

void TAdifReader::ReadAdifFile(const TRecordRoutine& onRecord, const TBlockRoutine& beforeBlock) {
  record_.Reset();
  textSize_ = 0;
  headerProgramId_.clear();
  if (!input_) return;
  const qint64 total = input_->isSequential() ? 0 : input_->size();
  std::unique_ptr<char[]> block(new char[static_cast<size_t>(blockSize_)]);
  char* buf = block.get();
  qint64 restart = input_->isSequential() ? 0 : input_->pos();  // file offset of buf[0]
  qsizetype filled = 0;    // bytes of the block held over from the last one (a cut tag)
  qsizetype skip = 0;      // bytes of an over-long value still to pass over
  bool atEnd = false;
  while (!atEnd) {
    if (beforeBlock) {
      const int percent = total > 0 ? static_cast<int>((restart + 1) * 100 / total) : 100;
      if (!beforeBlock(percent)) break;
    }
    const qint64 want = blockSize_ - filled;
    const qint64 got = input_->read(buf + filled, want);
    if (got < want && (got <= 0 || input_->atEnd())) atEnd = true;
    if (got > 0) filled += got;
    qsizetype pos = 0;
    if (skip > 0) {
      const qsizetype passed = std::min(skip, filled);
      skip -= passed;
      pos = passed;
    }
    qsizetype cut = -1;  // start of a tag the block cuts off
    while (pos < filled) {
      // Most tags follow the last one at once or after one blank.
      qsizetype at = pos;
      if (buf[at] != '<' && !(at + 1 < filled && buf[++at] == '<')) {
        const void* lt = std::memchr(buf + at, '<', static_cast<size_t>(filled - at));
        if (!lt) break;
        at = static_cast<const char*>(lt) - buf;
      }
      TTag tag;
      const TScan scan = ParseTag(buf, at, filled, &tag);
      if (scan == TScan::Complete) {
        ProcessTag(buf, tag, onRecord);
        pos = tag.next;
      } else if (scan == TScan::NotTag) {
        pos = tag.next;
      } else if (at == 0 && filled == blockSize_) {
        // Even a whole block cannot hold this tag: skip an over-long value whole, or take
        // a "<" whose tag never closes for a stray byte.
        if (tag.headerDone) {
          skip = tag.valueStart + tag.valueSize - filled;
          pos = filled;
        } else {
          pos = 1;
        }
      } else {
        cut = at;
        break;
      }
    }
    if (cut < 0) {
      restart += filled;
      filled = 0;
    } else {
      // The next block starts at the cut tag's "<". At the end of the input the tag, and
      // the record it belongs to, are dropped.
      std::memmove(buf, buf + cut, static_cast<size_t>(filled - cut));
      restart += cut;
      filled -= cut;
    }
  }
  record_.Reset();
  textSize_ = 0;
}
