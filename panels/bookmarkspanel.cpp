#include "panels/bookmarkspanel.h"

#include "controls/dialogs.h"
#include "places/bookmarkfile.h"
#include "places/places.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSaveFile>
#include <QDeadlineTimer>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace {
constexpr int IdRole = Qt::UserRole + 1;
// A bookmark file larger than this is no bookmark file.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
const QString FileFilter = QStringLiteral("Bookmark files (*.html *.htm);;All files (*)");
}

BookmarksPanel::BookmarksPanel(Places *places, QWidget *window)
    : PlacesPanel(QStringLiteral("bookmarks"), QStringLiteral("Bookmarks"), window), m_places(places),
      m_import(new QPushButton(QStringLiteral("Import...")))
{
    QPushButton *importButton = m_import;
    importButton->setObjectName(QStringLiteral("bookmarksImport"));
    auto *exportButton = new QPushButton(QStringLiteral("Export..."));
    exportButton->setObjectName(QStringLiteral("bookmarksExport"));
    buttons()->insertWidget(0, importButton);
    buttons()->insertWidget(1, exportButton);
    connect(importButton, &QPushButton::clicked, this, &BookmarksPanel::importFile);
    connect(exportButton, &QPushButton::clicked, this, &BookmarksPanel::exportFile);
    connect(places, &Places::opened, this, [this] {
        if (isVisible())
            refill();
    });
    connect(places, &Places::bookmarksChanged, this, [this] {
        if (isVisible())
            refill();
    });
    // A title edited in place (F2) is kept once the editor closes.
    connect(list(), &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (m_filling || column != 0)
            return;
        const QString title = item->text(0).trimmed();
        if (!title.isEmpty())
            m_places->renameBookmark(item->data(0, IdRole).toLongLong(), title);
        else
            refill();
    });
}

void BookmarksPanel::fill(const QString &words)
{
    m_filling = true;
    list()->clear();
    if (!m_places->isOpen()) {
        // Filled once the file is open.
        m_filling = false;
        return;
    }
    const auto addRow = [this](QTreeWidgetItem *parent, const Places::Bookmark &mark) {
        const QString address = mark.url.toDisplayString();
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(list());
        item->setText(0, mark.title.isEmpty() ? address : mark.title);
        item->setText(1, address);
        item->setToolTip(1, address);
        item->setData(0, UrlRole, mark.url);
        item->setData(0, IdRole, mark.id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        return item;
    };
    if (!words.trimmed().isEmpty()) {
        for (const Places::Bookmark &mark : m_places->findBookmarks(words))
            addRow(nullptr, mark);
    } else {
        // bookmarks() is depth first: each row's folder is the last one
        // listed one level up.
        QList<QTreeWidgetItem *> folders;
        for (const Places::Bookmark &mark : m_places->bookmarks()) {
            folders.resize(qMin<qsizetype>(folders.size(), mark.depth));
            QTreeWidgetItem *item = addRow(folders.isEmpty() ? nullptr : folders.last(), mark);
            if (mark.isFolder()) {
                QFont bold = item->font(0);
                bold.setBold(true);
                item->setFont(0, bold);
                folders.append(item);
            }
        }
    }
    list()->expandAll();
    m_filling = false;
}

void BookmarksPanel::remove(QTreeWidgetItem *item)
{
    m_places->removeBookmark(item->data(0, IdRole).toLongLong());
}

bool BookmarksPanel::panelKey(QKeyEvent *key)
{
    QTreeWidgetItem *item = list()->currentItem();
    if (!item)
        return false;
    if (key->key() == Qt::Key_F2) {
        list()->setFocus(Qt::OtherFocusReason);
        list()->editItem(item, 0);
        return true;
    }
    if ((key->modifiers() & Qt::AltModifier) && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        QTreeWidgetItem *parent = item->parent();
        const int at = parent ? parent->indexOfChild(item) : list()->indexOfTopLevelItem(item);
        m_places->moveBookmark(item->data(0, IdRole).toLongLong(), at + (key->key() == Qt::Key_Up ? -1 : 1));
        return true;
    }
    return false;
}

BookmarksPanel::~BookmarksPanel()
{
    // The thread holds nothing of the panel's. Parsing the largest file
    // takes a second or two; one that waits longer (a pipe nobody writes
    // to) is left to end on its own, and then goes.
    if (m_reading && !m_reading->wait(QDeadlineTimer(5000)))
        m_reading->setParent(nullptr);
}

void BookmarksPanel::importFile()
{
    if (m_reading) {
        Dialogs::message(window(), tr("A bookmark file is being imported; wait until it is in."),
                         QMessageBox::Information);
        return;
    }
    const QString path = Dialogs::openFile(window(), QStringLiteral("Import bookmarks"), QDir::homePath(), FileFilter);
    if (path.isEmpty())
        return;
    // Read and parsed off the window's thread; the bookmarks go into
    // Places on this one, which Places belongs to.
    auto read = std::make_shared<Read>();
    m_reading = QThread::create([read, path] { *read = readFile(path); });
    m_reading->setParent(this);
    connect(m_reading, &QThread::finished, m_reading, &QObject::deleteLater);
    m_import->setEnabled(false);
    m_import->setText(tr("Importing..."));
    connect(m_reading, &QThread::finished, this, [this, read, path] {
        m_reading = nullptr;
        m_import->setText(QStringLiteral("Import..."));
        m_import->setEnabled(true);
        imported(path, *read);
    });
    m_reading->start();
}

BookmarksPanel::Read BookmarksPanel::readFile(const QString &path)
{
    Read read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.outcome = Read::Outcome::CannotOpen;
        read.error = file.errorString();
        return read;
    }
    if (!file.isSequential() && file.size() > MaxFileBytes) {
        read.outcome = Read::Outcome::TooLarge;
        return read;
    }
    // In pieces up to one past the limit: a pipe or a device tells no size.
    QByteArray html;
    while (html.size() <= MaxFileBytes) {
        const QByteArray piece = file.read(std::min<qint64>(1024 * 1024, MaxFileBytes + 1 - html.size()));
        if (piece.isEmpty())
            break;
        html += piece;
    }
    if (html.size() > MaxFileBytes)
        read.outcome = Read::Outcome::TooLarge;
    else
        read.tree = BookmarkFile::read(html);
    return read;
}

void BookmarksPanel::imported(const QString &path, const Read &read)
{
    const QString where = QDir::toNativeSeparators(path);
    switch (read.outcome) {
    case Read::Outcome::CannotOpen:
        Dialogs::message(window(), QStringLiteral("%1 could not be read: %2.").arg(where, read.error), QMessageBox::Warning);
        return;
    case Read::Outcome::TooLarge:
        Dialogs::message(window(), QStringLiteral("%1 is too large to be a bookmark file.").arg(where), QMessageBox::Warning);
        return;
    case Read::Outcome::Read:
        break;
    }
    if (read.tree.count() == 0) {
        Dialogs::message(window(), QStringLiteral("%1 holds no bookmarks.").arg(where), QMessageBox::Warning);
        return;
    }
    const int count = m_places->importBookmarks(read.tree);
    Dialogs::message(window(), QStringLiteral("%1 bookmarks were imported into the folder \"Imported\".").arg(count),
                     QMessageBox::Information);
}

void BookmarksPanel::exportFile()
{
    const QString path = Dialogs::saveFile(window(), QStringLiteral("Export bookmarks"),
                                           QDir::home().filePath(QStringLiteral("bookmarks.html")));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(BookmarkFile::write(m_places->exportBookmarks())) < 0
        || !file.commit()) {
        Dialogs::message(window(), QStringLiteral("The bookmarks could not be written to %1: %2.")
                                       .arg(QDir::toNativeSeparators(path), file.errorString()),
                         QMessageBox::Warning);
        return;
    }
}
