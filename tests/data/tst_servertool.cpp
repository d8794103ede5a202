// The server-database tool takes no password on its command line, which every user of the
// machine can read in the process list.
#include "TestDatabase.h"
#include "TestMain.h"

#include "data/postgres/ServerDatabase.h"
#include "data/postgres/ServerSchema.h"

#include <QProcess>
#include <QTest>

namespace {

struct Run {
    int code;
    QString errors;
};

Run tool(const QStringList& arguments) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(SERVER_DATABASE), arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TestServerTool : public QObject {
    Q_OBJECT
private slots:
    void aPasswordInTheAddressIsRefusedBeforeConnecting() {
        for (const QString address : {"postgresql://clerk:Geheim-5521@127.0.0.1:1/notes",
                                      "host=127.0.0.1 port=1 dbname=notes password=Geheim-5521"}) {
            const Run run = tool({"init", address});
            QCOMPARE(run.code, 2);
            QVERIFY2(run.errors.contains("地址中不能写密码") && run.errors.contains("PGPASSWORD"),
                     qPrintable(run.errors));
        }
    }

    void initWithoutAPasswordInTheAddress() {
        if (TestDatabase::server().isEmpty())
            QSKIP("needs a database server");
        TestDatabase db;
        const std::unique_ptr<ServerDatabase> server =
            ServerDatabase::connect(TestDatabase::server());
        server->exec("DROP SCHEMA public CASCADE");
        server->exec("CREATE SCHEMA public");
        const Run run = tool({"init", TestDatabase::server()});
        QVERIFY2(run.code == 0, qPrintable(run.errors));
        QVERIFY(ServerSchema::isInitialised(*server));
    }
};

DN_TEST_MAIN(TestServerTool)
#include "tst_servertool.moc"
