#pragma once

// Answers the program's message boxes (and plain QMessageBoxes) in the order they open and
// records their texts, so a test can run code that asks several questions in a row.
//
//   TestSupport::BoxScript boxes({"no"});      // first box: No; any later one: its first button
//   page.handleAction(64);
//   QCOMPARE(boxes.texts(), QStringList{discardChangesQuestion()});
//
// Answers: "yes" (also the Ok of an error box), "no", "cancel", or for a QMessageBox the text
// of one of its buttons. Header only: it needs Qt Widgets, which the widget tests link.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>

namespace TestSupport {

class BoxScript : public QObject
{
public:
    explicit BoxScript(const QStringList& answers = {}) : m_answers(answers)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    void push(const QString& answer) { m_answers << answer; }
    QStringList texts() const { return m_texts; }
    // Answers not used yet.
    QStringList pending() const { return m_answers; }
    // Informative texts of the QMessageBoxes seen, in order.
    QStringList informative() const { return m_informative; }

private:
    static constexpr const char* kAnswered = "box_script_answered";

    void poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->property(kAnswered).toBool())
            return;
        const QString answer = m_answers.isEmpty() ? QString() : m_answers.first();
        if (auto* label = w->findChild<QLabel*>(QStringLiteral("msgbox_text"))) {
            QAbstractButton* button = w->findChild<QAbstractButton*>(
                QStringLiteral("msgbox_%1").arg(answer.isEmpty() ? QStringLiteral("yes") : answer));
            if (!button)
                return;
            take(w, label->text());
            button->click();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            QAbstractButton* button = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                const QMessageBox::StandardButton sb = box->standardButton(b);
                if ((answer == QLatin1String("yes") && sb == QMessageBox::Yes) ||
                    (answer == QLatin1String("no") && sb == QMessageBox::No) ||
                    (answer == QLatin1String("cancel") && sb == QMessageBox::Cancel) ||
                    (!answer.isEmpty() && b->text() == answer))
                    button = b;
            }
            if (!button && answer.isEmpty() && !box->buttons().isEmpty())
                button = box->buttons().first();
            if (!button)
                return;
            m_informative << box->informativeText();
            take(w, box->text());
            button->click();
        }
    }

    void take(QWidget* w, const QString& text)
    {
        w->setProperty(kAnswered, true);
        m_texts << text;
        if (!m_answers.isEmpty())
            m_answers.removeFirst();
    }

    QTimer m_timer;
    QStringList m_answers;
    QStringList m_texts;
    QStringList m_informative;
};

}  // namespace TestSupport
