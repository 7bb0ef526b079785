#pragma once
// Rig description files: how to talk to one transceiver model.
//
// A rig file is an INI text with an [INIT] section (and INIT1, INIT2, ...), one section per
// settable parameter (pmFreqA, pmSplitOn, pmCW_U, ...) and STATUS1, STATUS2, ... sections
// that poll the radio. ReadRigIniFile turns one file into a TRigCommands record plus the
// masks of what the rig can report and set. The value codec turns a number into the bytes
// of a set command and a slice of a reply back into a number, in the nine encodings that
// radios use (decimal text, binary, packed decimal, and the sign-byte binary of some
// radios).
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// Parameter bits. One 32-bit mask holds what a rig can read, what it can set and its state.
enum TRigParam : uint32_t {
  pmUnknown = 0x00000001,
  pmFreq = 0x00000002,
  pmFreqA = 0x00000004,
  pmFreqB = 0x00000008,
  pmPitch = 0x00000010,
  pmRitOffset = 0x00000020,
  pmRit0 = 0x00000040,
  pmVfoAA = 0x00000080,
  pmVfoAB = 0x00000100,  // receive on A, transmit on B
  pmVfoBA = 0x00000200,  // receive on B, transmit on A
  pmVfoBB = 0x00000400,
  pmVfoA = 0x00000800,
  pmVfoB = 0x00001000,
  pmVfoEqual = 0x00002000,
  pmVfoSwap = 0x00004000,
  pmSplitOn = 0x00008000,
  pmSplitOff = 0x00010000,
  pmRitOn = 0x00020000,
  pmRitOff = 0x00040000,
  pmXitOn = 0x00080000,
  pmXitOff = 0x00100000,
  pmRx = 0x00200000,
  pmTx = 0x00400000,
  pmCW_U = 0x00800000,
  pmCW_L = 0x01000000,
  pmSSB_U = 0x02000000,
  pmSSB_L = 0x04000000,
  pmDIG_U = 0x08000000,
  pmDIG_L = 0x10000000,
  pmAM = 0x20000000,
  pmFM = 0x40000000,
};
using TRigParamMask = uint32_t;

// The name of one parameter bit ("pmFreqA"); empty for a value that is not a single bit.
QString RigParamName(uint32_t param);
// A parameter name, matched without regard to case; pmUnknown when not recognised.
uint32_t RigParamFromName(QStringView name);
// The names of the bits of a mask in bit order, joined by ",".
QString RigParamMaskNames(TRigParamMask mask);

// Value formats, in their stored order.
enum TValueFormat : uint8_t {
  vfText = 0,
  vfBinL = 1,
  vfBinB = 2,
  vfBcdLU = 3,
  vfBcdLS = 4,
  vfBcdBU = 5,
  vfBcdBS = 6,
  vfYaesu = 7,
  vfNone = 8,  // any other name: encodes as zeros, decodes as 0
};
QString ValueFormatName(TValueFormat format);  // "vfText" ... "vfYaesu", "none"
TValueFormat ValueFormatFromName(QStringView name);  // case-insensitive; vfNone otherwise

// A reply pattern: the reply matches when it is at least as long as Value and
// reply[i] & Mask[i] == Value[i] for every i. An empty pattern matches anything.
struct TValidate {
  QByteArray Mask;
  QByteArray Value;
  bool Matches(const uint8_t* data, qsizetype size) const;
  bool Matches(const QByteArray& reply) const {
    return Matches(reinterpret_cast<const uint8_t*>(reply.constData()), reply.size());
  }
  bool IsEmpty() const { return Value.isEmpty(); }
};

// Where a number sits in a command or a reply and how it is scaled.
struct TRigValue {
  bool Present = false;
  int Start = 0;
  int Len = 0;
  TValueFormat Format = vfNone;
  double Multiply = 0;
  double Add = 0;
  uint32_t Param = pmUnknown;
};

struct TFlag {
  TValidate Pattern;
  uint32_t Param = pmUnknown;
};

struct TInitCommand {
  QString Section;  // section it was read from ("INIT", "INIT1", ...)
  QByteArray Command;
  TValidate Validate;
  int ReplyLength = 0;
};
using TInitsCommand = std::vector<TInitCommand>;

struct TSetCommand {
  bool Exists = false;
  QByteArray Command;
  TValidate Validate;
  int ReplyLength = 0;
  QByteArray ReplyEnd;  // as written in the file; see DecodeReplyEnd
  TRigValue Value;
  uint32_t Param = pmUnknown;  // the bit named by the section
};

struct TStatusCommand {
  QString Section;  // "STATUS1", ...
  QByteArray Command;
  TValidate Validate;
  int ReplyLength = 0;
  QByteArray ReplyEnd;
  std::vector<TRigValue> Values;
  std::vector<TFlag> Flags;
};

// The settable parameters, in the order their commands are held in TRigCommands::Set.
inline constexpr int kSetCommandCount = 30;
extern const uint32_t kSetCommandParams[kSetCommandCount];
// Index of a parameter's set command, or -1 (pmUnknown and masks of several bits).
int SetCommandIndex(uint32_t param);

struct TRigCommands {
  TInitsCommand Init;
  TSetCommand Set[kSetCommandCount];
  std::vector<TStatusCommand> Status;

  const TSetCommand& SetCommand(uint32_t param) const;  // an empty command for an unknown bit
};

// Bytes a value may cover in a command or a reply; the engine's reply buffer is this long.
inline constexpr int kMaxRigValueBytes = 1024;
// Rig files are a few kilobytes; anything much larger is not a rig file.
inline constexpr qsizetype kMaxRigFileBytes = 4 * 1024 * 1024;

struct TRigFile {
  TRigCommands Commands;
  TRigParamMask ReadableParams = 0;
  TRigParamMask WriteableParams = 0;
};

// The rig choices of the setup dialogs: "None", then the name (file name without ".ini") of
// every rig file in Rigs/ of the data folder and of the program folder, sorted, each once.
QStringList RigNames();
// The file of a rig name: Rigs/<name>.ini, the data folder's copy first. Empty for "None",
// an empty name, or a name holding a path separator.
QString RigFilePath(const QString& name);

// Reads a rig description. Returns false when the file is missing, unreadable or malformed;
// `error` (when given) then names the section, the key and the reason. On failure `out` is
// left empty.
bool ReadRigIniFile(const QString& path, TRigFile* out, QString* error = nullptr);
// The same from the file's bytes (tests, fuzzing).
bool ReadRigIniText(const QByteArray& text, TRigFile* out, QString* error = nullptr);

// The byte that ends a reply: "(c)" gives c, two hexadecimal digits give that byte.
// Empty or anything else gives nothing.
std::optional<uint8_t> DecodeReplyEnd(const QByteArray& replyEnd);

// A decoded value: the parameter it reports and the scaled number. A value that cannot be
// used comes back as {pmUnknown, 0}.
struct TDecodedValue {
  uint32_t Param = pmUnknown;
  int32_t Value = 0;
  bool operator==(const TDecodedValue&) const = default;
};

// Decodes the raw number held in `bytes` (exactly the value's Len bytes) in `format`.
// Empty when unusable or when it does not fit a signed 32-bit integer.
std::optional<int32_t> DecodeRawNumber(TValueFormat format, const uint8_t* bytes, int len);
// Takes value `v` from a reply: bytes [Start, Start+Len) decoded, times Multiply plus Add,
// rounded half to even. Out of range, unusable or past the reply's end gives {pmUnknown, 0}.
TDecodedValue DecodeRigValue(const TRigValue& v, const uint8_t* reply, qsizetype replySize);
TDecodedValue DecodeRigValue(const TRigValue& v, const QByteArray& reply);

// Encodes `value` times Multiply plus Add (rounded half to even) into `len` bytes. When the
// scaled number is not finite or does not fit a signed 32-bit integer the bytes stay zero
// and `ok` (when given) is set false.
QByteArray EncodeRigValue(TValueFormat format, int len, double multiply, double add, int64_t value,
                          bool* ok = nullptr);
// The bytes to send for a set command with `value`: the command with the encoded value
// written over it from Start. Bytes that would fall past the command's end are not written.
QByteArray BuildSetCommand(const TSetCommand& cmd, int64_t value, bool* ok = nullptr);

// Byte strings as rig files write them (exposed for the command line and tests).
// A "(text)" string or hexadecimal pairs with "." separators; false on a non-hex character.
bool ParseRigBytes(const QByteArray& text, QByteArray* out);
// A reply pattern in any of its three forms; false on a non-hex character or when the
// two parts of a mask|value pattern differ in length.
bool ParseRigValidate(const QByteArray& text, TValidate* out);
// Rounds half to even, as every scaling of the codec does.
double RoundHalfEven(double v);
