#pragma once

#include <QFrame>
#include <functional>

class Places;
class QLabel;
class QPushButton;
class QTreeWidget;

// The downloads of this and earlier starts over the page (Ctrl+J): file
// name, size, state, progress while one runs. "Open" and "Show in folder"
// go through the desktop; "Cancel" stops one under way, "Remove from list"
// forgets it (the file stays). A file that has gone since shows as gone.
// Esc or "Close" closes the list.
class DownloadsList : public QFrame
{
    Q_OBJECT
public:
    // cancel: stops the download kept as that record.
    DownloadsList(Places *places, std::function<void(qint64 record)> cancel, QWidget *parent);

    // Shows the list, fills it and takes the focus.
    void open();

    // How a row states its download, in words.
    static QString stateText(qint64 received, qint64 total, int state, bool fileThere);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void updateButtons();
    qint64 chosen() const;
    QString chosenPath() const;
    void close();

    Places *m_places;
    std::function<void(qint64)> m_cancel;
    QTreeWidget *m_list;
    QPushButton *m_open;
    QPushButton *m_showInFolder;
    QPushButton *m_cancelButton;
    QPushButton *m_remove;
    QLabel *m_empty;
};
