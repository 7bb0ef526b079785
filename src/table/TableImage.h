#pragma once
// The table image: the one binary form in which a table lives in a file or a memory
// stream. The image holds the field descriptions, an optional table comment and every
// live record; a protected table ("P") carries a key block and has everything after the
// field descriptions encrypted.
//
// The reader trusts nothing in the image: each count and length is checked against the
// bytes that are left before anything is allocated, and every failure is a message. The
// declared record count and total length are checked against what the bytes hold, so a
// header lowered by damage never hides the records behind it.
// The writer refuses values its own reader would reject, so a saved table always opens.
#include "table/TarnField.h"
#include "table/TarnRecord.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

struct TTableImageContent {
  TTarnFieldList fields;
  std::optional<QByteArray> comment;        // raw code-page bytes; nullopt = no comment
  std::vector<TTarnRecordDataPtr> records;  // live records in physical order
};

struct TTableReadOptions {
  bool partial = false;                                    // keep records read before a failure
  std::function<bool(const TTarnRecordData&)> loadFilter;  // empty = keep all
  QString password;                                        // the table's own password, tried first
  std::function<void(int percent)> progress;               // optional
  QString tableName;                                       // shown by the password prompt
  bool fieldsOnly = false;  // stop after the field descriptions: no record is read or checked
  // Read every whole record the bytes hold, also past a declared record count that is too
  // low (the repair of a damaged header); reading stops at the first record that does not
  // read, once the declared count is reached.
  bool beyondDeclaredCount = false;
};

struct TTableReadResult {
  bool ok = false;
  QString error;                // the reason without the "Error opening table: " prefix (empty when ok)
  bool partialFailure = false;  // partial mode: ok is true, error holds the message, records are those read before it
  TTableImageContent content;
  QString password;             // the password that opened a protected table ("" for a plain one)
  qint32 lastAutoInc = 0;       // from the records read (first AutoInc field), 0 when none
  char kind = 0;                // 'S' or 'P' of the image read
  qint32 declaredRecordCount = 0;
  // The header disagrees with the bytes: more whole records follow the declared count, or
  // the total length is not the image's length. Set with the failure of a plain read, and
  // on the records of a read with beyondDeclaredCount (or in partial mode).
  bool countDisagrees = false;
};

TTableReadResult ReadTableImage(const QByteArray& image, const TTableReadOptions& options);

struct TTableWriteOptions {
  QString password;                   // empty = plain "S" table
  std::function<QUuid()> guidSource;  // empty = random (QUuid::createUuid)
  std::function<void(int percent)> progress;
};

// false with *error set when a value breaks the format's limits (nothing is produced).
bool WriteTableImage(const TTableImageContent& content, const TTableWriteOptions& options, QByteArray* out,
                     QString* error);
// "Error creating table (no field descriptions)" without fields.
bool CreateEmptyImage(const TTarnFieldList& fields, QByteArray* out, QString* error);
// Atomic write (temp file in the same folder, then rename) with the ".~d" backup of the old
// file first when autoBackup; false with *error on any failure (the old file is untouched).
bool SaveImageToFile(const QByteArray& image, const QString& path, bool autoBackup, QString* error);
// Whole file; "Error opening file %s" (full path) when it does not exist or cannot be read.
bool LoadImageFile(const QString& path, QByteArray* out, QString* error);
// The start of the file, enough for its header and field descriptions (see fieldsOnly).
bool LoadImageHead(const QString& path, QByteArray* out, QString* error);

// Whether `bytes` (raw code-page bytes) fits the field as the image stores it: a SmallStr
// holds at most its size, a String at most 8191 characters (up to the first NUL), a large
// object at most 1073741823 bytes. Fixed kinds always fit. false with *error naming the field.
bool CheckValueFits(const TTarnField& field, const QByteArray& bytes, QString* error);

// The path of the backup copy: the extension of the file name replaced by ".~d".
QString BackupPathFor(const QString& path);
// The file a path names with every symbolic link resolved (for a file not there yet, its
// folder resolved). Saves write there, and a log's lock and version check go by it, so a
// file reached through a link and through its own name is one file.
QString RealFilePath(const QString& path);
// Removes what a save killed half-way left beside the file at `path`: the temporary of the
// file or of its backup ("<name>.XXXXXX" holding the start of a table image) and the
// backup's link under its temporary name. Only for a file whose writer is known to be
// gone (a log whose lock was just taken). Returns how many were removed.
int RemoveStaleTemporaries(const QString& path);
// The message of a failed write of `path`: a full disk (errno ENOSPC or EDQUOT, or less
// room than `needed` bytes in its folder) is named with the folder, else `reason` (or the
// system's text for `errorNumber` when Qt had none).
QString DescribeWriteError(const QString& path, const QString& reason, int errorNumber, qint64 needed);

// Longest password a protected table takes (bytes in the code page): the cipher keeps the
// key length in one byte.
constexpr int kMaxPasswordLength = 255;
// Longest table comment (its length is an int16 in the image).
constexpr int kMaxCommentLength = 32767;
// Longest field description section the reader accepts.
constexpr int kMaxSectionLength = 99999;
// Largest file LoadImageFile reads: the image's total length is an int32.
constexpr qint64 kMaxImageSize = 0x7FFFFFFF;
