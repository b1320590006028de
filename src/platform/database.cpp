#include "platform/database.h"

#include "platform/storagefault.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>

#include <sodium.h>

#include <atomic>
#include <optional>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv {

namespace {

QString& pathOverride() {
  static QString p;
  return p;
}

bool sodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}


// An existing file without a password row (emptied, dropped or truncated table) is damaged, never
// a first start: a first start would let anyone set a new password.
DbError withoutPassword(const QString& path) {
  return {QStringLiteral("数据库文件已损坏，其中没有登录密码：") + path + QStringLiteral("\n请从备份中恢复这个文件。")};
}

// The file's header marks whether this program made the file and no password was stored in it yet.
constexpr int kAwaitingFirstPassword = 0x4B560001;
constexpr int kPasswordStored = 0x4B560002;

// Makes every missing folder on the way to `folder`, each readable by its owner only.
bool makePrivateFolders(const QString& folder) {
  const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
  QStringList missing;
  QString at = clean;
  while (!at.isEmpty() && !QFileInfo::exists(at)) {
    missing.prepend(at);
    const QString up = QFileInfo(at).path();
    if (up == at) break;
    at = up;
  }
  for (const QString& f : missing) {
    if (::mkdir(QFile::encodeName(f).constData(), 0700) != 0 && errno != EEXIST) return false;
  }
  return QFileInfo(clean).isDir();
}

// The cost a stored hash asks for is read from the file, so a damaged or altered row could demand
// gigabytes of memory and minutes of work on every login.  Hashes this program writes use the
// interactive limits; anything beyond the moderate ones is not ours and is not computed.
bool affordableHash(const QByteArray& hash) {
  static const QRegularExpression params(QStringLiteral("^\\$argon2id?\\$v=\\d+\\$m=(\\d{1,10}),t=(\\d{1,10}),p=(\\d{1,10})\\$"));
  const QRegularExpressionMatch m = params.match(QString::fromLatin1(hash));
  if (!m.hasMatch()) return false;
  const unsigned long long kib = m.captured(1).toULongLong();
  const unsigned long long ops = m.captured(2).toULongLong();
  const unsigned long long lanes = m.captured(3).toULongLong();
  return kib <= crypto_pwhash_MEMLIMIT_MODERATE / 1024 && ops <= crypto_pwhash_OPSLIMIT_MODERATE && lanes <= 1;
}

DbError linkError(const QString& path) {
  return {QStringLiteral("数据库文件是一个链接，指向的不是可用的数据库：") + path};
}

}  // namespace

DbResult<bool> secureStoreFile(const QString& path) {
  const QByteArray local = QFile::encodeName(path);
  struct stat st{};
  if (::lstat(local.constData(), &st) != 0) return false;  // none there: the caller says so
  if (S_ISLNK(st.st_mode)) {
    // A link is followed only to a database that is there.
    if (::stat(local.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
      return std::unexpected(linkError(path));
  }
  if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return false;
  // Whoever may write the file may replace the password in it: it is made its owner's alone.
  const int fd = ::open(local.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  bool tightened = false;
  if (fd >= 0) {
    struct stat opened{};
    tightened = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::fchmod(fd, 0600) == 0;
    ::close(fd);
  }
  if (!tightened)
    return std::unexpected(DbError{QStringLiteral("数据库文件其他用户也可以修改，无法保护登录密码：") + path +
                                   QStringLiteral("\n请让文件的所有者把它改为只有所有者可以读写。")});
  return true;
}

std::optional<QString> openFolderOf(const QString& path) {
  // The folder the file stands in, and the file's own folder where the path is a link: whoever may
  // write there may put another file in its place, or a journal that SQLite would take for its own.
  QStringList folders{QFileInfo(path).absolutePath()};
  const QString target = QFileInfo(path).canonicalFilePath();
  if (!target.isEmpty() && QFileInfo(target).absolutePath() != folders[0]) folders << QFileInfo(target).absolutePath();
  for (const QString& folder : folders) {
    struct stat st{};
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
      return folder;
    // A folder above it that anyone may rename things in (no sticky bit) may have the whole folder
    // put in its place.
    for (QString up = QFileInfo(folder).path(); ; up = QFileInfo(up).path()) {
      if (::stat(QFile::encodeName(up).constData(), &st) == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 &&
          (st.st_mode & S_ISVTX) == 0)
        return up;
      if (QFileInfo(up).path() == up) break;
    }
  }
  return std::nullopt;
}

QString storeInOpenFolderNotice(const QString& folder) {
  return QStringLiteral("数据库文件所在的文件夹其他用户也可以修改，他们可以替换这个文件和其中的登录密码：") + folder +
         QStringLiteral("\n请把数据库文件放到只有您可以修改的文件夹中。");
}

QString storeMadePrivateNotice(const QString& path) {
  return QStringLiteral("数据库文件原来其他用户也可以修改，现已改为只有您可以读写：") + path;
}

DbError databaseError(const QSqlError& e, const QString& path) {
  const QString text = e.text();
  qWarning("database %s: %s", qPrintable(path), qPrintable(text));
  bool numeric = false;
  const int code = e.nativeErrorCode().toInt(&numeric);
  const StorageFault fault = storageFaultFromSqlite(numeric ? code : 0, text);
  if (fault == StorageFault::Locked)
    return {QStringLiteral("数据库文件正被其他程序使用，请稍后再试：") + path};
  if (fault == StorageFault::Damaged) return {QStringLiteral("数据库文件已损坏，无法读取：") + path};
  return {storageMessage(QStringLiteral("数据库操作失败："), path, fault)};
}

void setDatabasePathOverride(const QString& path) { pathOverride() = path; }

QString databasePath() {
  if (!pathOverride().isEmpty()) return pathOverride();
  const QString env = qEnvironmentVariable("KALVIMO_DB");
  if (!env.isEmpty()) return env;
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("ex06.db"));
}

// ---------------------------------------------------------------- connection

DbConnection::DbConnection(const QString& path, int busyWaitMs) {
  static std::atomic<int> serial{0};
  name_ = QStringLiteral("kalvimo-db-%1").arg(++serial);
  // The same checks as at the start, with the same words: a link to nothing, a file others may write.
  if (const auto secured = secureStoreFile(path); !secured) {
    error_ = secured.error();
    return;
  }
  const QFileInfo info(path);
  if (!info.exists()) {
    error_ = {QStringLiteral("找不到数据库文件：") + path};
    return;
  }
  if (!info.isFile()) {
    error_ = {QStringLiteral("无法打开数据库文件：") + path};
    return;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
  db.setDatabaseName(path);
  db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyWaitMs));
  if (!db.open()) {
    error_ = databaseError(db.lastError(), path);
    return;
  }
  // SQLite opens any file lazily; reading the schema finds a damaged or foreign file now.
  QSqlQuery probe(db);
  if (!probe.exec(QStringLiteral("PRAGMA schema_version")) || !probe.next()) error_ = databaseError(probe.lastError(), path);
}

DbConnection::~DbConnection() {
  {
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isValid()) db.close();
  }
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase DbConnection::database() const { return QSqlDatabase::database(name_, false); }

DbResult<void> DbConnection::transaction(const std::function<bool(QString& failure)>& work) {
  if (!ok()) return std::unexpected(error_);
  QSqlDatabase db = database();
  const QString path = db.databaseName();
  if (!db.transaction()) return std::unexpected(databaseError(db.lastError(), path));
  QString failure;
  if (!work(failure)) {
    db.rollback();
    return std::unexpected(DbError{failure.isEmpty() ? QStringLiteral("数据库操作失败：") + path : failure});
  }
  if (!db.commit()) {
    const DbError e = databaseError(db.lastError(), path);
    db.rollback();
    return std::unexpected(e);
  }
  return {};
}

DbResult<QString> ensureDatabase(const QString& path) {
  const QByteArray local = QFile::encodeName(path);
  bool created = false;
  struct stat st{};
  bool found = ::lstat(local.constData(), &st) == 0;
  if (!found) {
    if (errno != ENOENT)
      return std::unexpected(DbError{storageMessage(QStringLiteral("无法打开数据库文件："), path, storageFaultFromErrno(errno))});
    const QString folder = QFileInfo(path).absolutePath();
    if (!makePrivateFolders(folder))
      return std::unexpected(
          DbError{storageMessage(QStringLiteral("无法创建数据库文件所在的文件夹："), folder, storageFaultFromErrno(errno))});
    // Made here rather than by SQLite so that only the owner can ever read it; O_NOFOLLOW and
    // O_EXCL keep a link planted in its place from sending the file elsewhere.
    const int fd = ::open(local.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      ::close(fd);
      created = true;
    } else if (errno == EEXIST && ::lstat(local.constData(), &st) == 0) {
      found = true;  // made at this moment by another start of the program: checked as found
    } else {
      return std::unexpected(DbError{storageMessage(QStringLiteral("无法创建数据库文件："), path, storageFaultFromErrno(errno))});
    }
  }
  QString notice;
  if (found && S_ISLNK(st.st_mode)) {
    // A link is followed only to a database that is already there, never to make or fill one.
    struct stat target{};
    if (::stat(local.constData(), &target) != 0 || !S_ISREG(target.st_mode) || target.st_size == 0)
      return std::unexpected(linkError(path));
  } else if (found && !S_ISREG(st.st_mode)) {
    return std::unexpected(DbError{QStringLiteral("无法打开数据库文件：") + path});
  } else if (found && st.st_size == 0) {
    // An empty file that someone else made is filled here: make it private first.
    const int fd = ::open(local.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
      return std::unexpected(DbError{storageMessage(QStringLiteral("无法打开数据库文件："), path, storageFaultFromErrno(errno))});
    const int rc = ::fchmod(fd, 0600);
    const int err = errno;
    ::close(fd);
    if (rc != 0)
      return std::unexpected(DbError{storageMessage(QStringLiteral("无法打开数据库文件："), path, storageFaultFromErrno(err))});
  }
  if (found) {
    const auto secured = secureStoreFile(path);
    if (!secured) return std::unexpected(secured.error());
    if (*secured) notice = storeMadePrivateNotice(path);
  }
  DbResult<void> made;
  {
    DbConnection c(path);
    made = c.transaction([&c, &path, created](QString& failure) {
      QSqlQuery q(c.database());
      QStringList statements{
          QStringLiteral("CREATE TABLE IF NOT EXISTS pndc (pndc TEXT)"),
          QStringLiteral("CREATE TABLE IF NOT EXISTS 学生考试表 (编号 INTEGER PRIMARY KEY AUTOINCREMENT, 姓名 TEXT, "
                         "一题 INTEGER, 二题 INTEGER, 三题 INTEGER, 四题 INTEGER, 五题 INTEGER, 六题 INTEGER, "
                         "合计 INTEGER)")};
      if (created) statements << QStringLiteral("PRAGMA user_version = %1").arg(kAwaitingFirstPassword);
      for (const QString& sql : statements) {
        if (!q.exec(sql)) {
          failure = databaseError(q.lastError(), path).message;
          return false;
        }
      }
      return true;
    });
  }
  if (!made && created) {
    // A half-made file would read as a damaged one at the next start; leave none behind.
    ::unlink(local.constData());
    ::unlink((local + "-journal").constData());
  }
  if (!made) return std::unexpected(made.error());
  if (const auto folder = openFolderOf(path)) {
    if (!notice.isEmpty()) notice += u'\n';
    notice += storeInOpenFolderNotice(*folder);
  }
  return notice;
}

// ---------------------------------------------------------------- passwords

QString hashPassword(const QString& password) {
  if (!sodiumReady()) return {};
  const QByteArray utf8 = password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return QString::fromLatin1(out);
}

bool verifyPassword(const QString& hash, const QString& typed) {
  if (!sodiumReady() || hash.isEmpty()) return false;
  const QByteArray h = hash.toLatin1();
  if (!affordableHash(h)) return false;
  const QByteArray utf8 = typed.toUtf8();
  return crypto_pwhash_str_verify(h.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) == 0;
}

DbResult<PasswordStore::Check> PasswordStore::check(const QString& typed) const {
  DbConnection c(path_);
  if (!c.ok()) return std::unexpected(c.error());
  QString stored;
  bool found = false, isNull = false;
  {
    QSqlQuery q(c.database());
    if (!q.exec(QStringLiteral("SELECT pndc FROM pndc ORDER BY rowid DESC LIMIT 1"))) {
      if (q.lastError().text().contains(QStringLiteral("no such table"), Qt::CaseInsensitive))
        return std::unexpected(withoutPassword(path_));
      return std::unexpected(databaseError(q.lastError(), path_));
    }
    if (q.next()) {
      found = true;
      isNull = q.value(0).isNull();
      stored = q.value(0).toString();
    }
  }
  if (!found) {
    const auto fresh = awaitingFirst(c);
    if (!fresh) return std::unexpected(fresh.error());
    if (!*fresh) return std::unexpected(withoutPassword(path_));
    return Check::NoPassword;
  }
  if (isNull) return Check::Mismatch;
  return verifyPassword(stored, typed) ? Check::Match : Check::Mismatch;
}

DbResult<bool> PasswordStore::awaitingFirst(DbConnection& c) const {
  QSqlQuery q(c.database());
  if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) return std::unexpected(databaseError(q.lastError(), path_));
  return q.value(0).toInt() == kAwaitingFirstPassword;
}

DbResult<PasswordStore::Setup> PasswordStore::setup() const {
  DbConnection c(path_);
  if (!c.ok()) return std::unexpected(c.error());
  QSqlQuery q(c.database());
  if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM pndc")) || !q.next()) {
    if (q.lastError().text().contains(QStringLiteral("no such table"), Qt::CaseInsensitive))
      return std::unexpected(withoutPassword(path_));
    return std::unexpected(databaseError(q.lastError(), path_));
  }
  if (q.value(0).toLongLong() > 0) return Setup::Ready;
  const auto fresh = awaitingFirst(c);
  if (!fresh) return std::unexpected(fresh.error());
  if (!*fresh) return std::unexpected(withoutPassword(path_));
  return Setup::FirstStart;
}

DbResult<bool> PasswordStore::hasPassword() const {
  DbConnection c(path_);
  if (!c.ok()) return std::unexpected(c.error());
  QSqlQuery q(c.database());
  if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM pndc")) || !q.next())
    return std::unexpected(databaseError(q.lastError(), path_));
  return q.value(0).toLongLong() > 0;
}

DbResult<void> PasswordStore::replace(const QString& password) const {
  const QString hash = hashPassword(password);
  if (hash.isEmpty()) return std::unexpected(DbError{QStringLiteral("无法保存密码：内存不足。")});
  DbConnection c(path_);
  return c.transaction([&](QString& failure) {
    QSqlQuery q(c.database());
    if (!q.exec(QStringLiteral("DELETE FROM pndc"))) {
      failure = databaseError(q.lastError(), path_).message;
      return false;
    }
    q.prepare(QStringLiteral("INSERT INTO pndc (pndc) VALUES (?)"));
    q.addBindValue(hash);
    if (!q.exec()) {
      failure = databaseError(q.lastError(), path_).message;
      return false;
    }
    // From now on an empty table is damage, not a first start.
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kPasswordStored))) {
      failure = databaseError(q.lastError(), path_).message;
      return false;
    }
    return true;
  });
}

}  // namespace kv
