// Spelling in a page's text field, with the real engine on a page served on
// 127.0.0.1: the engine's suggestions in the context menu, and the user's
// own words, which the word processor shares.
#include "base/datafolder.h"
#include "controls/dialogs.h"
#include "support/pagescript.h"
#include "support/pageserver.h"
#include "support/testsupport.h"
#include "support/userinput.h"
#include "web/enginewebview.h"
#include "web/webprofile.h"
#include "web/webspelling.h"

#include <QFile>
#include <QMenu>
#include <QTest>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

class TestPageSpelling : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void languageForLocale_data();
    void languageForLocale();
    void suggestionsAndOwnWords();

private:
    // Right-clicks the element until the engine's menu for it names a
    // misspelt word (the engine checks a field once it has the focus, in
    // the background) or a time passes; returns the menu's entries and
    // leaves the menu open.
    QMenu *menuOn(QWebEngineView *view, const QString &id, bool expectMisspelt);

    PageServer m_server;
    EngineWebView *m_web = nullptr;
};

void TestPageSpelling::initTestCase()
{
    // The dictionaries as built, where the installed program has them
    // beside itself.
    qputenv("QTWEBENGINE_DICTIONARIES_PATH", ORVEXA_WEB_DICTIONARY_DIR);
    setUpTestApplication();
    QVERIFY(QFile::exists(ORVEXA_WEB_DICTIONARY_DIR "/en-US.bdic"));
    QVERIFY(m_server.start());
    m_server.setPage("/field", PageServer::page("Field",
        "<div id='field' contenteditable='true' spellcheck='true' style='font-size:40px'>"
        "<span id='own'>Orvexa</span> <span id='bad'>recieve</span> <span id='made'>Selahx</span> grace</div>"));
}

void TestPageSpelling::cleanup()
{
    delete m_web;
    m_web = nullptr;
}

void TestPageSpelling::languageForLocale_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("the locale's") << QStringList{"de-DE", "en-US"} << "de_DE.UTF-8" << "de-DE";
    QTest::newRow("another country's") << QStringList{"de-CH", "en-US"} << "de_AT" << "de-CH";
    QTest::newRow("none: en-US") << QStringList{"en-US"} << "fr_FR" << "en-US";
    QTest::newRow("nothing") << QStringList{} << "en_US" << "";
}

void TestPageSpelling::languageForLocale()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QTemporaryDir folder;
    for (const QString &name : installed) {
        QFile f(folder.filePath(name + ".bdic"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(WebSpelling::language(folder.path(), locale), language);
}

QMenu *TestPageSpelling::menuOn(QWebEngineView *view, const QString &id, bool expectMisspelt)
{
    QMenu *menu = nullptr;
    for (int tries = 0; tries < 30; ++tries) {
        PageScript::clickElement(view, id, Qt::RightButton);
        if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 30000))
            return nullptr;
        QTest::qWaitForWindowExposed(menu);
        const bool misspelt = !view->lastContextMenuRequest()->misspelledWord().isEmpty();
        if (misspelt == expectMisspelt || tries == 29)
            return menu;
        menu->close();
        QTest::qWait(500);
    }
    return menu;
}

void TestPageSpelling::suggestionsAndOwnWords()
{
    // A word the user added before (in the word processor, say).
    TestDataFolder data;
    data.writeFile("words.txt", "Orvexa\n");
    m_web = new EngineWebView(data.path());
    m_web->resize(800, 400);
    m_web->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_web));
    ScopedDialogResponder answer([](const Dialogs::Request &) { return Dialogs::Answer::cancel(); });
    m_web->startEngine();
    QWebEngineView *view = m_web->engineView();
    QCOMPARE(view->page()->profile()->spellCheckLanguages(), QStringList{"en-US"});
    QVERIFY(view->page()->profile()->isSpellCheckEnabled());
    m_web->Navigate(m_server.url("/field").toString());
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Field"), 30000);
    PageScript::clickElement(view, "field");

    // The engine's suggestion replaces the word.
    QMenu *menu = menuOn(view, "bad", true);
    QVERIFY(menu);
    QCOMPARE(view->lastContextMenuRequest()->misspelledWord(), QStringLiteral("recieve"));
    QVERIFY(view->lastContextMenuRequest()->spellCheckerSuggestions().contains("receive"));
    QAction *receive = nullptr;
    QStringList entries;
    for (QAction *a : menu->actions()) {
        entries << a->text();
        if (a->text() == "receive")
            receive = a;
    }
    QVERIFY2(receive && entries.contains("Add to dictionary"), qPrintable(entries.join(", ")));
    UserInput::click(menu, menu->actionGeometry(receive).center());
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(PageScript::evaluate(view, "document.getElementById('field').innerText").toString(),
                              QStringLiteral("Orvexa receive Selahx grace"), 30000);

    // Added: kept in the user's list and in the engine's own, which it
    // reads from the next start.
    menu = menuOn(view, "made", true);
    QVERIFY(menu);
    QCOMPARE(view->lastContextMenuRequest()->misspelledWord(), QStringLiteral("Selahx"));
    QAction *add = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == "Add to dictionary")
            add = a;
    QVERIFY(add);
    UserInput::click(menu, menu->actionGeometry(add).center());
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 30000);
    QFile words(data.path() + "/words.txt");
    QVERIFY(words.open(QIODevice::ReadOnly));
    QCOMPARE(words.readAll(), QByteArray("Orvexa\nSelahx\n"));
    QFile custom(DataFolder(data.path()).webProfile() + "/Custom Dictionary.txt");
    QVERIFY(custom.open(QIODevice::ReadOnly));
    QCOMPARE(custom.readAll(), QByteArray("Orvexa\nSelahx\n"));

    // The user's word from before the start is not misspelt.
    menu = menuOn(view, "own", false);
    QVERIFY(menu);
    QCOMPARE(view->lastContextMenuRequest()->misspelledWord(), QString());
    for (QAction *a : menu->actions())
        QVERIFY(a->text() != "Add to dictionary");
    menu->close();
}

QTEST_MAIN(TestPageSpelling)
#include "tst_pagespelling.moc"
