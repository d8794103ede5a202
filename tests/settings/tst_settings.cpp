#include "LastViewStore.h"
#include "ScriptedPrompts.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include "app/MainUnit.h"
#include "app/Program.h"
#include "base/AppError.h"
#include "settings/Settings.h"
#include "settings/SettingsForm.h"
#include "settings/SettingsPage.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace {

// A page with one box stored under its key; it refuses the text "bad".
class BoxPage final : public SettingsPage {
public:
    BoxPage(QString title, QString key) : title_(std::move(title)), key_(std::move(key)) {
        box = new QLineEdit(this);
        (new QVBoxLayout(this))->addWidget(box);
    }
    QString title() const override { return title_; }
    void load() override { box->setText(Settings::value(key_).toString()); }
    QString check() const override {
        return box->text() == QLatin1String("bad") ? QStringLiteral("不能是 bad") : QString();
    }
    void store() override { Settings::setValue(key_, box->text()); }

    QLineEdit* box;

private:
    QString title_;
    QString key_;
};

QPushButton* button(const TSettingsForm& form, const char* name) {
    return form.findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init() { QFile::remove(Settings::filePath()); }

    void storedValuesLiveBesideTheLastViewAndOnlyTheOwnerReadsThem() {
        lastViewStore()->setValue("data", "3");
        Settings::setValue("database/server", "postgresql://clerk:secret@host/db");
        QCOMPARE(Settings::value("database/server").toString(),
                 QStringLiteral("postgresql://clerk:secret@host/db"));
        QCOMPARE(Settings::value("numbering/pattern", "x").toString(), QStringLiteral("x"));
        QCOMPARE(lastViewStore()->value("data"), QVariant("3"));
#ifndef Q_OS_WIN // %APPDATA% is the user's own; the file has no mode there
        struct stat info {};
        QCOMPARE(stat(QFile::encodeName(Settings::filePath()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
#endif
        Settings::remove("database/server");
        QVERIFY(!Settings::value("database/server").isValid());
    }

    void anUnwritableFileIsAnError() {
        // A folder in the file's place cannot be replaced by the settings file.
        QVERIFY(QDir().mkpath(Settings::filePath()));
        QVERIFY_THROWS_EXCEPTION(AppError, Settings::setValue("print/copies", 2));
        QVERIFY(QDir(Settings::filePath()).removeRecursively());
    }

    void confirmStoresEveryPageOnlyWhenAllAccept() {
        Settings::setValue("a/v", "one");
        Settings::setValue("b/v", "two");
        ScriptedPrompts prompts;
        TSettingsForm form;
        auto* first = new BoxPage("甲", "a/v");
        auto* second = new BoxPage("乙", "b/v");
        form.addPage(first);
        form.addPage(second);
        QCOMPARE(form.tabs()->count(), 2);
        QCOMPARE(form.tabs()->tabText(1), QStringLiteral("乙"));
        QCOMPARE(first->box->text(), QStringLiteral("one"));

        first->box->setText("new");
        second->box->setText("bad");
        form.show();
        QTest::mouseClick(button(form, "SettingsOk"), Qt::LeftButton);
        QCOMPARE(prompts.texts("error"), QStringList{"不能是 bad"});
        QCOMPARE(form.tabs()->currentIndex(), 1);
        QVERIFY(form.isVisible());
        QCOMPARE(Settings::value("a/v").toString(), QStringLiteral("one"));

        second->box->setText("fine");
        QTest::mouseClick(button(form, "SettingsOk"), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(Settings::value("a/v").toString(), QStringLiteral("new"));
        QCOMPARE(Settings::value("b/v").toString(), QStringLiteral("fine"));
    }

    void cancelStoresNothing() {
        Settings::setValue("a/v", "one");
        TSettingsForm form;
        auto* page = new BoxPage("甲", "a/v");
        form.addPage(page);
        page->box->setText("changed");
        form.show();
        QTest::mouseClick(button(form, "SettingsCancel"), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(Settings::value("a/v").toString(), QStringLiteral("one"));
    }

    void theToolbarButtonOpensTheDialog() {
        TestDatabase db;
        ScriptedPrompts prompts;
        Program program;
        auto* settingsButton =
            program.mainForm().findChild<QToolButton*>(QStringLiteral("SettingsButton"));
        QVERIFY(settingsButton);
        QCOMPARE(settingsButton->parentWidget()->objectName(), QStringLiteral("Panel10"));
        QCOMPARE(settingsButton->geometry(), QRect(931, 2, 60, 60));
        QCOMPARE(settingsButton->text(), QStringLiteral("系统设置"));
        QCOMPARE(program.mainForm().speedButton(7)->geometry(), QRect(368, 2, 60, 60));

        QString shownTitle;
        QTimer::singleShot(0, [&shownTitle] {
            if (auto* form = qobject_cast<TSettingsForm*>(QApplication::activeModalWidget())) {
                shownTitle = form->windowTitle();
                form->reject();
            }
        });
        program.mainForm().show();
        QTest::mouseClick(settingsButton, Qt::LeftButton);
        QCOMPARE(shownTitle, QStringLiteral("系统设置"));
    }
};

DN_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
