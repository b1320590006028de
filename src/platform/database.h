#pragma once
// The program's database file ex06: one SQLite file (Qt SQL, driver QSQLITE) holding the login
// password table pndc and the exam's results table 学生考试表.
//
// Place: the `--db PATH` option, else the environment variable KALVIMO_DB, else ex06.db in the
// user's application-data folder.  The file is created with both tables on first start, readable
// and writable by its owner only.  Every statement takes its values as bound parameters, every
// write runs in a transaction, and every failure comes back as a message for the user.
#include <QString>
#include <QVariant>

#include <expected>
#include <functional>
#include <optional>

class QSqlDatabase;
class QSqlError;

namespace kv {

// Set from the command line (--db); empty to fall back to KALVIMO_DB and the default place.
void setDatabasePathOverride(const QString& path);
QString databasePath();

// A failure as the user reads it.
struct DbError {
  QString message;
};

template <class T>
using DbResult = std::expected<T, DbError>;

// A failure of the driver as the user reads it: the reason in Chinese for the common causes and
// the file's path; SQLite's own English goes to the log only.
DbError databaseError(const QSqlError& e, const QString& path);

// How long a click waits for another program's lock on the file before it gives up.
inline constexpr int kDbBusyWaitMs = 1500;

// One short-lived connection to the file: opened for one click, closed again at its end.
class DbConnection {
public:
  // Opens an existing file; a missing file is an error, so a deleted database is reported
  // rather than silently made anew.  `busyWaitMs`: how long a statement waits for a lock.
  explicit DbConnection(const QString& path, int busyWaitMs = kDbBusyWaitMs);
  ~DbConnection();
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  bool ok() const { return error_.message.isEmpty(); }
  const DbError& error() const { return error_; }
  QSqlDatabase database() const;

  // Runs `work` inside one transaction: committed when it returns true, rolled back otherwise or
  // when the commit fails.
  DbResult<void> transaction(const std::function<bool(QString& failure)>& work);

private:
  QString name_;
  DbError error_;
};

// Creates the file (mode 0600, in folders made 0700) and both tables when they are missing.  A file
// made here is marked as waiting for its first password.  An empty file found in place is made
// private before it is filled; a symbolic link is followed only to an existing database.  A file
// that others may write is made its owner's alone (0600), and a file in a folder others may write
// (or below one they may rename things in) is said to be unsafe there, the folder left as it is:
// the result is then the notice that says so, to be shown once at the start; otherwise empty.
DbResult<QString> ensureDatabase(const QString& path);

// The folder whose rights leave the file at `path` open to others: the file's own (or its link's)
// when the group or others may write it, or one above it where they may rename what is in it (no
// sticky bit); none when every folder on the way is safe.
std::optional<QString> openFolderOf(const QString& path);
// The notice that the file stands in `folder`, which others may change.
QString storeInOpenFolderNotice(const QString& folder);

// The checks every use of the file makes first: a link is followed only to an existing, non-empty
// regular file (else an error); a file that the group or others may write is made 0600 (true), or
// refused when that cannot be done.  False when nothing changed or no file is there.
DbResult<bool> secureStoreFile(const QString& path);
// The notice that the file at `path` was made its owner's alone.
QString storeMadePrivateNotice(const QString& path);

// The login password store (table pndc, one text field pndc).  Passwords are kept only as Argon2id
// hashes; the comparison is exact, character for character.
class PasswordStore {
public:
  explicit PasswordStore(QString path) : path_(std::move(path)) {}

  enum class Check { Match, Mismatch, NoPassword };
  // Compares with the last row; a row without a value matches nothing, not even an empty text.
  // NoPassword only for a file that this program made and that awaits its first password; any
  // other file without a password row is damaged (an error naming the file).
  DbResult<Check> check(const QString& typed) const;
  // Whether the start must ask for the first password (FirstStart) or goes to the login (Ready);
  // an error for a file that lost its password.
  enum class Setup { Ready, FirstStart };
  DbResult<Setup> setup() const;
  DbResult<bool> hasPassword() const;
  // Deletes every row and adds one with the new password, in one transaction: a failure leaves
  // the table as it was.
  DbResult<void> replace(const QString& password) const;

  const QString& path() const { return path_; }

private:
  DbResult<bool> awaitingFirst(DbConnection& c) const;
  QString path_;
};

// The Argon2id hash as stored; empty when hashing fails (out of memory).
QString hashPassword(const QString& password);
bool verifyPassword(const QString& hash, const QString& typed);

inline const QString kPasswordTable = QStringLiteral("pndc");
inline const QString kExamTable = QStringLiteral("学生考试表");

}  // namespace kv
