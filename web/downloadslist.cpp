#include "web/downloadslist.h"

#include "places/places.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
enum Column { Name, Size, State };
constexpr int RecordRole = Qt::UserRole;
constexpr int PathRole = Qt::UserRole + 1;
constexpr int RunningRole = Qt::UserRole + 2;
constexpr int ThereRole = Qt::UserRole + 3;
}

DownloadsList::DownloadsList(Places *places, std::function<void(qint64)> cancel, QWidget *parent)
    : QFrame(parent), m_places(places), m_cancel(std::move(cancel)), m_list(new QTreeWidget),
      m_open(new QPushButton(QStringLiteral("Open"))), m_showInFolder(new QPushButton(QStringLiteral("Show in folder"))),
      m_cancelButton(new QPushButton(QStringLiteral("Cancel"))), m_remove(new QPushButton(QStringLiteral("Remove from list"))),
      m_empty(new QLabel(QStringLiteral("Nothing was downloaded yet.")))
{
    setObjectName(QStringLiteral("downloadsList"));
    setAccessibleName(QStringLiteral("Downloads"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *title = new QLabel(QStringLiteral("<b>Downloads</b>"));
    auto *closeButton = new QPushButton(QStringLiteral("Close"));
    closeButton->setObjectName(QStringLiteral("downloadsClose"));
    m_list->setObjectName(QStringLiteral("downloads"));
    m_list->setAccessibleName(QStringLiteral("Downloads"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Size"), QStringLiteral("State")});
    m_list->header()->setSectionResizeMode(Name, QHeaderView::Stretch);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(Size, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(State, QHeaderView::ResizeToContents);
    m_list->installEventFilter(this);
    m_open->setObjectName(QStringLiteral("downloadOpen"));
    m_showInFolder->setObjectName(QStringLiteral("downloadShowInFolder"));
    m_cancelButton->setObjectName(QStringLiteral("downloadCancel"));
    m_remove->setObjectName(QStringLiteral("downloadRemove"));

    auto *top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(closeButton);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_open, m_showInFolder, m_cancelButton, m_remove})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_empty);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    connect(closeButton, &QPushButton::clicked, this, &DownloadsList::close);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &DownloadsList::updateButtons);
    connect(m_list, &QTreeWidget::itemActivated, m_open, &QPushButton::click);
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (const QString path = chosenPath(); !path.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    });
    connect(m_showInFolder, &QPushButton::clicked, this, [this] {
        if (const QString path = chosenPath(); !path.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (const qint64 record = chosen())
            m_cancel(record);
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (const qint64 record = chosen())
            m_places->removeDownload(record);
    });
    for (auto changed : {&Places::downloadsChanged, &Places::opened}) {
        connect(m_places, changed, this, [this] {
            if (isVisible())
                fill();
        });
    }
    hide();
}

QString DownloadsList::stateText(qint64 received, qint64 total, int state, bool fileThere)
{
    const QLocale locale;
    switch (Places::DownloadState(state)) {
    case Places::DownloadState::Running:
        if (total > 0)
            return QStringLiteral("Downloading, %1 %").arg(received * 100 / total);
        return QStringLiteral("Downloading, %1").arg(locale.formattedDataSize(received));
    case Places::DownloadState::Finished:
        return fileThere ? QStringLiteral("Done") : QStringLiteral("Gone: the file is no longer there");
    case Places::DownloadState::Cancelled:
        return QStringLiteral("Cancelled");
    case Places::DownloadState::Failed:
        return QStringLiteral("Failed");
    case Places::DownloadState::Interrupted:
        return QStringLiteral("Broken off when the browser ended");
    }
    return {};
}

void DownloadsList::open()
{
    fill();
    setGeometry(parentWidget()->rect());
    show();
    raise();
    m_list->setFocus(Qt::ShortcutFocusReason);
}

void DownloadsList::fill()
{
    const qint64 before = chosen();
    m_list->clear();
    // Filled once the file is open.
    if (!m_places->isOpen())
        return;
    const QLocale locale;
    for (const Places::Download &download : m_places->downloads()) {
        const bool there = QFileInfo::exists(download.path);
        const qint64 size = download.total >= 0 ? download.total : download.received;
        auto *item = new QTreeWidgetItem(m_list, {QFileInfo(download.path).fileName(),
                                                  size >= 0 ? locale.formattedDataSize(size) : QString(),
                                                  stateText(download.received, download.total,
                                                            int(download.state), there)});
        item->setToolTip(Name, QDir::toNativeSeparators(download.path));
        item->setData(Name, RecordRole, download.id);
        item->setData(Name, PathRole, download.path);
        item->setData(Name, RunningRole, download.state == Places::DownloadState::Running);
        item->setData(Name, ThereRole, there);
        if (download.id == before)
            m_list->setCurrentItem(item);
    }
    if (!m_list->currentItem() && m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    m_empty->setVisible(m_list->topLevelItemCount() == 0);
    updateButtons();
}

void DownloadsList::updateButtons()
{
    const QTreeWidgetItem *item = m_list->currentItem();
    const bool running = item && item->data(Name, RunningRole).toBool();
    const bool there = item && item->data(Name, ThereRole).toBool();
    m_open->setEnabled(item && there && !running);
    m_showInFolder->setEnabled(item && there);
    m_cancelButton->setEnabled(running);
    m_remove->setEnabled(item && !running);
}

qint64 DownloadsList::chosen() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    return item ? item->data(Name, RecordRole).toLongLong() : 0;
}

QString DownloadsList::chosenPath() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    return item && item->data(Name, ThereRole).toBool() ? item->data(Name, PathRole).toString() : QString();
}

void DownloadsList::close()
{
    hide();
    if (QWidget *page = parentWidget())
        page->setFocus(Qt::OtherFocusReason);
}

void DownloadsList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

bool DownloadsList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && m_remove->isEnabled()) {
            m_remove->click();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
