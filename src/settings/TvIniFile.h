#pragma once
// TTvIniFile: one settings file held as an ordered list of lines.
//
// The whole file is read when the object is made; every read is answered from the lines,
// every write edits them, and Flush() (or destruction, when write-back is on) writes them
// all back. The format is the classic one of section headers and key=value entries:
//
//  - a header is a line exactly "[" + name + "]"; names compare case-insensitively and the
//    first matching header wins; "[ Name ]" is not the section "Name";
//  - a section's body runs to the next line that begins with "[" or to the end of the file;
//  - reading matches a line that starts with the key (case-sensitive), then any number of
//    spaces, then "="; the value is the rest of the line, untrimmed; empty lines are skipped;
//  - writing replaces only a line that starts with the key immediately followed by "=",
//    so "Key =x" is never replaced: a write adds "Key=..." at the end of the section and
//    reads go on returning the older spaced line, which comes first;
//  - other lines (comments, stray text) are kept unchanged;
//  - a string-list block is "key=<count>" followed by <count> raw lines (any text).
//
// Files are written UTF-8 with CR LF line ends; a file that is not valid UTF-8 is read in
// the single-byte code page (files carried over from older installations). Lines are kept
// exactly as read. Writing is atomic; a new file is created readable by its owner only.
//
// Reads go through a lazily built index of section headers and, per section, of keys; any
// write that adds or removes lines drops the index, so the matching rules above hold as if
// every read scanned the lines.
#include "settings/TvColor.h"
#include "settings/TvFont.h"

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TTvIniFile {
 public:
  // Receives the progress text of a block read or write ("Write rec.: 3/ Total rec.: 10").
  using TProgress = std::function<void(const QString& text)>;

  // Loads `fileName` when it is not empty and exists. With `writeBack`, destruction writes
  // the lines back (when the file name is not empty).
  explicit TTvIniFile(const QString& fileName = QString(), bool writeBack = true);
  ~TTvIniFile();
  TTvIniFile(const TTvIniFile&) = delete;
  TTvIniFile& operator=(const TTvIniFile&) = delete;

  const QString& FileName() const { return fileName_; }
  bool WriteBack() const { return writeBack_; }
  void SetWriteBack(bool on) { writeBack_ = on; }

  // Creates the file's folder with every missing parent and writes all lines atomically.
  // On failure shows "Can not create file <file name>" (caption "Error"), keeps the lines
  // and returns false; the next flush tries again. An empty file name writes nothing. A
  // file that existed but could not be read when the object was made (unreadable, or over
  // 64 MiB) is never overwritten: flushing it fails, and destruction does not write.
  bool Flush();
  void Clear();

  const QStringList& Lines() const { return lines_; }
  void SetLines(QStringList lines);

  // The lines of a settings or language file's bytes: CR LF, LF or CR end a line; a last
  // line without an end is still a line; a UTF-8 byte order mark is dropped.
  static QStringList DecodeLines(const QByteArray& bytes);
  static QByteArray EncodeLines(const QStringList& lines);
  // Reads a text file into lines; *ok (when given) is false when it cannot be read.
  static QStringList ReadTextFile(const QString& path, bool* ok = nullptr);

  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  // As ReadString, without one pair of double quotes around the whole value.
  QString ReadQuotedString(const QString& section, const QString& key, const QString& def) const;
  void WriteString(const QString& section, const QString& key, const QString& value);

  // Decimal (leading "$" or "0x" for hexadecimal, surrounding blanks allowed). A value that
  // does not convert shows "<section>,<key> = <value>" (caption "Error!") and gives `def`.
  int ReadInteger(const QString& section, const QString& key, int def) const;
  void WriteInteger(const QString& section, const QString& key, int value);
  // "1"/"0" or, in any letter case, "TRUE"/"FALSE"; anything else gives `def`.
  bool ReadBool(const QString& section, const QString& key, bool def) const;
  void WriteBool(const QString& section, const QString& key, bool value);  // "True"/"False"
  // Lenient reading ("," and "." are both decimal marks); text that does not convert reads 0.
  double ReadFloat(const QString& section, const QString& key, double def) const;
  void WriteFloat(const QString& section, const QString& key, double value);  // "." always
  // The first character of the value; an empty value is the null character (what
  // WriteChar writes for it).
  QChar ReadChar(const QString& section, const QString& key, QChar def) const;
  void WriteChar(const QString& section, const QString& key, QChar value);
  // A value that does not convert gives `def`.
  TTvColor ReadColor(const QString& section, const QString& key, TTvColor def) const;
  void WriteColor(const QString& section, const QString& key, TTvColor value);
  // Updates `font` in place from the stored fields (see ApplyFontString) and returns it.
  TTvFont& ReadFont(const QString& section, const QString& key, TTvFont& font) const;
  void WriteFont(const QString& section, const QString& key, const TTvFont& font);

  // Appends the name of every section header, in file order.
  void ReadSections(QStringList& list) const;
  QStringList Sections() const;
  // Line index of the section's header, or -1.
  int SectionIndex(const QString& section) const;

  // Replaces the string-list block of `key`: the old "key=<n>" line and the min(n, lines
  // left) lines after it go; the new block goes directly after the section header (the
  // section is appended when missing).
  void WriteStrings(const QString& section, const QString& key, const QStringList& list,
                    const TProgress& progress = TProgress());
  // Reads the block's items (at most the lines that exist) into `list`, clearing it first
  // when the block is not empty; a missing block leaves `list` alone.
  void ReadStrings(const QString& section, const QString& key, QStringList& list,
                   const TProgress& progress = TProgress()) const;
  // As ReadStrings, adding to `list`.
  void AppendStrings(const QString& section, const QString& key, QStringList& list,
                     const TProgress& progress = TProgress()) const;
  // The stored items of a check list, each with the first `separator` replaced by the
  // current decimal separator (the window library checks the box items equal to them).
  QStringList ReadCheckListItems(const QString& section, const QString& key, QChar separator) const;

  // Flag files: a flag is on when "<folder><name>.ftv" exists.
  static QString FlagPath(const QString& folder, const QString& name);
  static bool FlagExists(const QString& folder, const QString& name);
  // On: creates the folder when needed and writes one line "Flag file: <name>"; off:
  // deletes the file. False when that fails.
  static bool SetFlag(const QString& folder, const QString& name, bool on);

 private:
  // Line index of the first line of the body of `section` that a read of `key` matches, -1.
  int FindReadLine(const QString& section, const QString& key, qsizetype* valueStart) const;
  // Line index of the entry "key=..." in the section's body as writes match it, or -1;
  // *bodyEnd receives the index just past the body.
  int FindWriteLine(int header, const QString& key, int* bodyEnd) const;
  void ReadBlock(const QString& section, const QString& key, QStringList& list, bool append,
                 const TProgress& progress) const;
  void DropIndex();
  void BuildHeaderIndex() const;
  const QHash<QString, QList<int>>& KeyIndex(int header) const;

  QString fileName_;
  QStringList lines_;
  bool writeBack_ = true;
  bool readFailed_ = false;  // the file exists but could not be read: never overwrite it

  mutable bool headersValid_ = false;
  mutable QHash<QString, int> headers_;              // folded section name -> header line
  mutable QHash<int, QHash<QString, QList<int>>> keyIndex_;  // header line -> key -> lines
};
