// A session the server ends (from another session, as an administrator or a server restart
// would): the next write fails with a message naming the server, never its password, and
// writes nothing; the next refresh reconnects and works; a transaction the drop cuts leaves
// none of its writes, even when the program goes on writing in it.
#include "ErrorOf.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include "data/Connection.h"
#include "data/DatabaseConnection.h"
#include "data/Dataset.h"
#include "data/EngineChoice.h"
#include "data/Errors.h"
#include "data/postgres/ServerDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <future>
#include <thread>

#include <atomic>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The lists as the main window holds them: goods and customers on the main connection, the
// profile on a connection of its own, which keeps the session open over a refresh.
struct Lists {
    Connection main;
    Connection profileConnection;
    Dataset goods{&main, "ADOQuery1"};
    Dataset customers{&main, "ADOQuery2"};
    Dataset profile{&profileConnection, "ADOQuery5"};
    DatabaseConnection connections{&main, {&goods, &customers}};

    Lists() {
        main.setConnectionString(DatabaseConnection::FormConnectionString());
        profileConnection.setConnectionString(DatabaseConnection::FormConnectionString());
        goods.setQuery(Query::all("表1"));
        customers.setQuery(Query::all("表2"));
        profile.setQuery(Query::all("表5"));
        connections.setProfileQuery(&profile);
        connections.ReopenAll();
    }

    static QStringList column(const Dataset& list, const QString& name) {
        QStringList out;
        const int c = list.fieldIndex(name);
        for (int r = 0; r < list.recordCount(); ++r)
            out.append(list.text(r, c));
        return out;
    }
};

// A TCP port on loopback that forwards to the test server's local socket. Told to be silent,
// it keeps every connection open and passes nothing on for a while, as a network that went
// silent (a cable pulled, a router down) looks from the program's side.
class SilentProxy {
public:
    explicit SilentProxy(const QString& serverSocket) : target_(serverSocket) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(listener_, 8);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~SilentProxy() {
        done_ = true;
        thread_.join();
        ::close(listener_);
    }
    int port() const { return port_; }
    void silenceFor(std::chrono::seconds time) {
        silentUntil_ = std::chrono::steady_clock::now() + time;
    }
    void speak() { silentUntil_ = std::chrono::steady_clock::time_point(); }

private:
    void serve() {
        std::vector<std::pair<int, int>> pairs;
        while (!done_) {
            std::vector<pollfd> watched{{listener_, POLLIN, 0}};
            if (std::chrono::steady_clock::now() >= silentUntil_.load()) {
                for (const auto& [client, server] : pairs) {
                    watched.push_back({client, POLLIN, 0});
                    watched.push_back({server, POLLIN, 0});
                }
            }
            if (::poll(watched.data(), watched.size(), 50) <= 0)
                continue;
            if (watched[0].revents & POLLIN)
                pairs.emplace_back(::accept(listener_, nullptr, nullptr), connectToServer());
            std::vector<std::pair<int, int>> open;
            for (size_t i = 1; i < watched.size(); i += 2) {
                const auto [client, server] = pairs[(i - 1) / 2];
                bool closed = false;
                for (const pollfd& side : {watched[i], watched[i + 1]}) {
                    if (!(side.revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    char buffer[65536];
                    const ssize_t got = ::read(side.fd, buffer, sizeof buffer);
                    closed = closed || got <= 0 ||
                             ::send(side.fd == client ? server : client, buffer, got,
                                    MSG_NOSIGNAL) != got;
                }
                if (closed) {
                    ::close(client);
                    ::close(server);
                } else {
                    open.emplace_back(client, server);
                }
            }
            // Pairs not watched this time (all of them while silent, and one just accepted)
            // stay as they are.
            open.insert(open.end(), pairs.begin() + (watched.size() - 1) / 2, pairs.end());
            pairs = open;
        }
        for (const auto& [client, server] : pairs) {
            ::close(client);
            ::close(server);
        }
    }
    int connectToServer() const {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(target_);
        std::memcpy(address.sun_path, path.constData(),
                    qMin<size_t>(path.size(), sizeof address.sun_path - 1));
        ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return s;
    }

    QString target_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<std::chrono::steady_clock::time_point> silentUntil_{};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

void add(Dataset& list, const QString& field, const QString& value) {
    list.append();
    list.setText(field, value);
    list.post();
}

} // namespace

class TestServerDropped : public QObject {
    Q_OBJECT
    QString uri_;
    QString secret_;

    // The server as messages name it: host:port/database.
    QString serverName() const {
        const QUrlQuery query(QUrl(uri_).query());
        return query.queryItemValue("host") + ":" + query.queryItemValue("port") +
               QUrl(uri_).path();
    }
    QString droppedMessage() const {
        return QStringLiteral("与数据库服务器 %1 的连接已中断，请检查网络后点击“刷新”。")
            .arg(serverName());
    }

    // Ends the connection's session on the server from the test's own, and waits till it is
    // gone.
    static void drop(const TestDatabase& db, Connection& connection) {
        const ServerResult pid = dynamic_cast<ServerDatabase&>(connection.engine())
                                     .exec(QStringLiteral("SELECT pg_backend_pid()"));
        const QString sql = QStringLiteral("SELECT pg_terminate_backend(%1, 10000)")
                                .arg(QString::fromLatin1(pid.value(0, 0)));
        QCOMPARE(db.rows(sql), QList<QStringList>{{"t"}});
    }

private slots:
    void initTestCase() {
        if (TestDatabase::server().isEmpty())
            QSKIP("runs on a database server only");
        // The throwaway server trusts its local users, so a password added to the address
        // goes unchecked; it must still never show.
        uri_ = TestDatabase::server();
        const QUrlQuery query(QUrl(uri_).query());
        secret_ = query.queryItemValue("password");
        if (secret_.isEmpty() && QUrl(uri_).password().isEmpty()) {
            secret_ = QStringLiteral("Geheim-7731");
            uri_ += (uri_.contains('?') ? "&password=" : "?password=") + secret_;
        }
        QVERIFY2(QUrl(uri_).path() == "/notetest" && query.hasQueryItem("port"),
                 "the test reads the server's name from a URI of the test server's form");
    }

    // Each kind of write after a drop fails in words and leaves the table as it was; the
    // refresh after it reconnects, and the same write then lands.
    void writeAfterDropFailsAndTheRefreshReconnects() {
        TestDatabase db;
        db.exec("INSERT INTO 表1 (商品编码, 单价) VALUES ('G1', 1), ('G2', 2)");
        EngineChoice::setServer(uri_);
        Lists lists;
        const QList<std::pair<const char*, std::function<void()>>> writes = {
            {"add", [&] { add(lists.goods, "商品编码", "G3"); }},
            {"modify",
             [&] {
                 lists.goods.first();
                 lists.goods.edit();
                 lists.goods.setText("单价", "5");
                 lists.goods.post();
             }},
            {"delete",
             [&] {
                 lists.goods.last();
                 lists.goods.remove();
             }},
        };
        const QList<QList<QStringList>> after = {
            {{"G1", "1.0"}, {"G2", "2.0"}, {"G3", "<null>"}},
            {{"G1", "5.0"}, {"G2", "2.0"}, {"G3", "<null>"}},
            {{"G1", "5.0"}, {"G2", "2.0"}},
        };
        QList<QStringList> stored = db.rows("SELECT 商品编码, 单价 FROM 表1");
        for (int i = 0; i < writes.size(); ++i) {
            const QString what = QString::fromLatin1(writes[i].first);
            drop(db, lists.main);
            const QString message = errorOf(writes[i].second);
            QVERIFY2(message == droppedMessage(), qPrintable(what + ": " + message));
            QVERIFY(!message.contains(secret_));
            QCOMPARE(db.rows("SELECT 商品编码, 单价 FROM 表1"), stored);
            lists.connections.ReopenAll();
            QCOMPARE(Lists::column(lists.goods, "商品编码").size(), stored.size());
            QVERIFY2(errorOf(writes[i].second).isEmpty(), qPrintable(what));
            stored = db.rows("SELECT 商品编码, 单价 FROM 表1");
            QCOMPARE(stored, after[i]);
        }
    }

    // A refresh is the first statement after the drop: it reconnects rather than failing.
    void refreshRightAfterDropReconnects() {
        TestDatabase db;
        db.exec("INSERT INTO 表2 (单位名称) VALUES ('甲')");
        db.exec("INSERT INTO 表5 VALUES ('公司', '', '', '')");
        EngineChoice::setServer(uri_);
        Lists lists;
        drop(db, lists.main);
        QCOMPARE(errorOf([&] { lists.connections.ReopenAll(); }), QString());
        QCOMPARE(Lists::column(lists.customers, "单位名称"), QStringList{"甲"});
        QCOMPARE(Lists::column(lists.profile, "公司名称"), QStringList{"公司"});
        add(lists.customers, "单位名称", "乙");
        QCOMPARE(db.rows("SELECT 单位名称 FROM 表2"), (QList<QStringList>{{"甲"}, {"乙"}}));
    }

    // The server takes no new session when the refresh comes: the refresh fails naming the
    // server, never the password; once the server takes sessions again, the next one works.
    void refusedReconnectIsNamedAndALaterRefreshWorks() {
        TestDatabase db;
        db.exec("INSERT INTO 表1 (商品编码) VALUES ('G1')");
        EngineChoice::setServer(uri_);
        Lists lists;
        // The database's own sessions cannot bar it; one on the server's maintenance
        // database can.
        const std::unique_ptr<ServerDatabase> admin = ServerDatabase::connect(
            QString(TestDatabase::server()).replace("/notetest", "/postgres"));
        const QString allow = QStringLiteral("ALTER DATABASE notetest ALLOW_CONNECTIONS %1");
        struct Allow {
            ServerDatabase& server;
            QString statement;
            ~Allow() {
                try {
                    server.exec(statement);
                } catch (const AppError&) {
                    // The server is gone; the next test reports it.
                }
            }
        } allowAgain{*admin, allow.arg("true")};
        admin->exec(allow.arg("false"));
        drop(db, lists.main);
        const QString message = errorOf([&] { lists.connections.ReopenAll(); });
        QVERIFY2(message.startsWith("无法连接数据库服务器 " + serverName() + "："),
                 qPrintable(message));
        QVERIFY(!message.contains(secret_));
        admin->exec(allow.arg("true"));
        QCOMPARE(errorOf([&] { lists.connections.ReopenAll(); }), QString());
        QCOMPARE(Lists::column(lists.goods, "商品编码"), QStringList{"G1"});
    }

    // Cut after its first write, a transaction leaves nothing: the writes the program goes on
    // making in it fail too rather than landing on a new session by themselves, and so does
    // its commit.
    // A server machine that is off or hung answers nothing: the connection gives up after its
    // wait with a message naming the server, instead of holding the program for minutes.
    void serverThatNeverAnswersIsGivenUp() {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(listener >= 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), length) == 0);
        QVERIFY(::listen(listener, 4) == 0);
        QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        const QString port = QString::number(ntohs(address.sin_port));
        // Taken on a thread of its own, so that a connection that never gives up fails the
        // test rather than hanging it.
        auto outcome = std::make_shared<std::promise<QString>>();
        std::future<QString> message = outcome->get_future();
        std::thread([outcome, port] {
            outcome->set_value(errorOf([&] {
                ServerDatabase::connect("postgresql://clerk:Geheim-7731@127.0.0.1:" + port +
                                        "/notes");
            }));
        }).detach();
        QElapsedTimer clock;
        clock.start();
        QVERIFY2(message.wait_for(std::chrono::seconds(40)) == std::future_status::ready,
                 "the connection was still waiting after 40 s");
        const QString text = message.get();
        QVERIFY2(text.contains("127.0.0.1:" + port + "/notes"), qPrintable(text));
        QVERIFY(!text.contains("Geheim-7731"));
        QVERIFY(clock.elapsed() >= 9000);
        ::close(listener);
    }

    // The network goes silent mid-session: the refresh gives up with the connection's message
    // within 15 s instead of freezing the window, and once the network is back the next
    // refresh reconnects.
    void aServerGoneSilentIsGivenUpAndTheNextRefreshReconnects() {
        TestDatabase db;
        db.exec("INSERT INTO 表1 (商品编码) VALUES ('G1')");
        const QUrlQuery query(QUrl(TestDatabase::server()).query());
        SilentProxy proxy(query.queryItemValue("host") + "/.s.PGSQL." +
                          query.queryItemValue("port"));
        const QString name = QStringLiteral("127.0.0.1:%1/notetest").arg(proxy.port());
        EngineChoice::setServer(
            QStringLiteral("postgresql://%1@%2").arg(query.queryItemValue("user"), name));
        Lists lists;
        QCOMPARE(Lists::column(lists.goods, "商品编码"), QStringList{"G1"});
        db.exec("INSERT INTO 表1 (商品编码) VALUES ('G2')");
        // Silent long enough that a wait without its own bound still gets its answer in the
        // end, too late.
        proxy.silenceFor(std::chrono::seconds(20));
        QElapsedTimer clock;
        clock.start();
        const QString message = errorOf([&] { lists.connections.ReopenAll(); });
        const qint64 waited = clock.elapsed();
        QCOMPARE(
            message,
            QStringLiteral("与数据库服务器 %1 的连接已中断，请检查网络后点击“刷新”。").arg(name));
        QVERIFY2(waited < 15000, qPrintable(QString::number(waited)));
        proxy.speak();
        QCOMPARE(errorOf([&] { lists.connections.ReopenAll(); }), QString());
        QCOMPARE(Lists::column(lists.goods, "商品编码"), (QStringList{"G1", "G2"}));
    }

    void dropMidTransactionLeavesNoneOfIt() {
        TestDatabase db;
        db.exec("INSERT INTO 表1 (商品编码) VALUES ('G1')");
        EngineChoice::setServer(uri_);
        Lists lists;
        {
            Transaction transaction(lists.main);
            add(lists.goods, "商品编码", "G2");
            drop(db, lists.main);
            QCOMPARE(errorOf([&] { add(lists.customers, "单位名称", "甲"); }), droppedMessage());
            QCOMPARE(errorOf([&] { add(lists.goods, "商品编码", "G3"); }), droppedMessage());
            QCOMPARE(errorOf([&] { transaction.commit(); }), droppedMessage());
        }
        QCOMPARE(db.rows("SELECT 商品编码 FROM 表1"), QList<QStringList>{{"G1"}});
        QCOMPARE(db.count("表2"), 0);
        lists.connections.ReopenAll();
        QCOMPARE(Lists::column(lists.goods, "商品编码"), QStringList{"G1"});
        {
            Transaction transaction(lists.main);
            add(lists.goods, "商品编码", "G2");
            add(lists.customers, "单位名称", "甲");
            transaction.commit();
        }
        QCOMPARE(db.rows("SELECT 商品编码 FROM 表1"), (QList<QStringList>{{"G1"}, {"G2"}}));
        QCOMPARE(db.rows("SELECT 单位名称 FROM 表2"), QList<QStringList>{{"甲"}});
    }

    // A transaction's BEGIN goes out together with its first statement: a drop before that
    // statement fails it as a drop mid-transaction does.
    void dropBeforeATransactionsFirstStatementLeavesNoneOfIt() {
        TestDatabase db;
        EngineChoice::setServer(uri_);
        Lists lists;
        {
            Transaction transaction(lists.main);
            drop(db, lists.main);
            QCOMPARE(errorOf([&] { add(lists.goods, "商品编码", "G1"); }), droppedMessage());
            QCOMPARE(errorOf([&] { add(lists.customers, "单位名称", "甲"); }), droppedMessage());
        }
        QCOMPARE(db.count("表1"), 0);
        QCOMPARE(db.count("表2"), 0);
        lists.connections.ReopenAll();
        Transaction transaction(lists.main);
        add(lists.goods, "商品编码", "G1");
        transaction.commit();
        QCOMPARE(db.rows("SELECT 商品编码 FROM 表1"), QList<QStringList>{{"G1"}});
    }

    // The first statement of a transaction refused by the server: the transaction fails and
    // rolls back, and the session takes the next statements one by one as before.
    void aTransactionsFirstStatementRefusedLeavesTheSessionFit() {
        TestDatabase db;
        EngineChoice::setServer(uri_);
        Lists lists;
        auto& server = dynamic_cast<ServerDatabase&>(lists.main.engine());
        {
            Transaction transaction(lists.main);
            QVERIFY(errorOf([&] {
                        server.exec(QStringLiteral("SELECT 1 / 0"));
                    }).contains("division by zero"));
            QVERIFY(!errorOf([&] { add(lists.goods, "商品编码", "G1"); }).isEmpty());
        }
        QCOMPARE(db.count("表1"), 0);
        QCOMPARE(QByteArray(server.exec(QStringLiteral("SELECT 2")).value(0, 0)), "2");
        {
            Transaction transaction(lists.main);
            add(lists.goods, "商品编码", "G2");
            add(lists.customers, "单位名称", "乙");
            transaction.commit();
        }
        // A transaction that ran no statement ends without a word to the server.
        Transaction(lists.main).commit();
        QCOMPARE(db.rows("SELECT 商品编码 FROM 表1"), QList<QStringList>{{"G2"}});
        QCOMPARE(db.rows("SELECT 单位名称 FROM 表2"), QList<QStringList>{{"乙"}});
    }
};

DN_TEST_MAIN(TestServerDropped)
#include "tst_serverdropped.moc"
