#pragma once

// Answers the next Qt file dialog the way an operator does: types a name into its file-name
// edit and accepts, or rejects when the name is empty.

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <functional>

namespace TestSupport {

// Answers the next file dialog: types `path` and accepts it, or rejects it when `path` is
// empty; keeps the dialog's title and filter. `before_accept`, when set, sees the dialog after
// the name was typed. A dialog still open after 10 s is rejected.
class FileAnswer : public QObject
{
public:
    explicit FileAnswer(const QString& path) : m_path(path)
    {
        m_clock.start();
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    bool seen() const { return m_seen; }
    QString title;
    QString filter;
    std::function<void(QFileDialog*)> before_accept;

private:
    void poll()
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (m_clock.elapsed() > 10000)
                if (auto* any = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    any->reject();
            return;
        }
        m_seen = true;
        title = dialog->windowTitle();
        filter = dialog->nameFilters().join(QStringLiteral(";;"));
        if (m_path.isEmpty() || m_clock.elapsed() > 10000) {
            dialog->reject();
        } else {
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(m_path);
            else
                dialog->selectFile(m_path);
            if (before_accept)
                before_accept(dialog);
            static_cast<QDialog*>(dialog)->accept();
        }
        if (!dialog->isVisible())
            m_timer.stop();
    }

    QString m_path;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_seen = false;
};

}  // namespace TestSupport
