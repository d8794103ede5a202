// What holds the business's data is its owner's only: the key to data.mdb is in the program,
// so anyone who can copy the file can read it.
#include "ScriptedPrompts.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include "app/DatabaseChoice.h"
#include "backup/AutoBackup.h"
#include "backup/DataBackup.h"
#include "backup/DataRestore.h"
#include "data/EngineChoice.h"
#include "data/Schema.h"
#include "platform/ProgramFolder.h"
#include "settings/Settings.h"
#include "ui/Guard.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QWidget>

#include <sys/stat.h>

namespace {

// The permission bits of a file or folder, as octal text ("600").
QString modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("missing");
    return QString::number(info.st_mode & 0777, 8);
}

} // namespace

class TestFileModes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ::umask(022); }

    void aNewDatabaseAndTheDataFolderAreTheOwnersOnly() {
        QTemporaryDir dir;
        Schema::createDatabase(dir.filePath("empty.mdb"));
        QCOMPARE(modeOf(dir.filePath("empty.mdb")), QString("600"));

        const QString folder = dir.filePath("share/com.example.DeliveryNote");
        ProgramFolder::useDataFolder(folder, dir.filePath("empty.mdb"));
        QCOMPARE(modeOf(folder), QString("700"));
        QCOMPARE(modeOf(folder + "/data.mdb"), QString("600"));
        // Folders that were there already keep their permissions.
        QCOMPARE(modeOf(dir.filePath("share")), QString("700"));
        QDir::setCurrent(QDir::tempPath());
        ProgramFolder::setPathForTesting(QString());
    }

    void backupsAndTheirFolderAreTheOwnersOnly() {
        TestDatabase db;
        ProgramFolder::setPathForTesting(db.folder());
        const AutoBackup::Result made = AutoBackup::run(AutoBackupOptions());
        QCOMPARE(made.outcome, AutoBackup::Outcome::Made);
        QCOMPARE(modeOf(db.folder() + "/自动备份"), QString("700"));
        QCOMPARE(modeOf(made.file), QString("600"));

        ScriptedPrompts prompts;
        QWidget window;
        DataBackup backup(&window);
        prompts.answerSave(db.folder() + "/手动");
        guarded(&window, [&] { backup.SpeedButton4Click(); });
        QCOMPARE(prompts.lastText(), QString("数据备份成功！"));
        QCOMPARE(modeOf(db.folder() + "/手动.bak"), QString("600"));
        ProgramFolder::setPathForTesting(QString());
    }

    // A data.mdb shared on purpose (two users of one computer) stays shared after a restore.
    void aRestoredDatabaseKeepsThePermissionsItHad() {
        if (!TestDatabase::server().isEmpty())
            QSKIP("a restore on a server replaces no file");
        TestDatabase db;
        ProgramFolder::setPathForTesting(db.folder());
        QVERIFY(QFile::setPermissions(db.file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadGroup |
                                                     QFileDevice::WriteGroup));
        QTemporaryDir other;
        Schema::createDatabase(other.filePath("chosen.mdb"));
        ScriptedPrompts prompts;
        QWidget window;
        DataRestore restore(&window, {});
        restore.restoreFrom(other.filePath("chosen.mdb"));
        QCOMPARE(prompts.texts("message"), QStringList{"数据恢复成功！"});
        QCOMPARE(modeOf(db.file()), QString("660"));
        ProgramFolder::setPathForTesting(QString());
    }

    void aSettingsFileNamingAServerIsNarrowedAtStart() {
        Settings::setValue("database/workstation", "W1");
        const QString file = Settings::filePath();
        const auto widen = [&] {
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther));
        };
        widen();
        DatabaseChoice::apply();
        QCOMPARE(modeOf(file), QString("644"));

        // Written by hand (or by an older version), with the password in the address.
        {
            QSettings raw(file, QSettings::IniFormat);
            raw.setValue("database/server", "postgresql://clerk:secret@db.example/notes");
        }
        widen();
        DatabaseChoice::apply();
        QCOMPARE(modeOf(file), QString("600"));
        Settings::remove("database/server");
        EngineChoice::setServer(QString());
    }
};

DN_TEST_MAIN(TestFileModes)
#include "tst_filemodes.moc"
