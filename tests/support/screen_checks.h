#pragma once

// What a user sees of a shown window: texts that the widgets cut off. Header only: it needs Qt
// Widgets, which the widget tests link.
//
//   QStringList cut = TestSupport::clippedTexts(&dialog);
//   QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

namespace TestSupport {

// The widest line of a text that may hold line breaks.
inline int textWidth(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

inline int textWidth(const QWidget* w, const QString& text)
{
    return textWidth(w->fontMetrics(), text);
}

// The height of all lines of a text, as Qt stacks them.
inline int textHeight(const QFontMetrics& metrics, const QString& text)
{
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    return lines * metrics.height() + (lines - 1) * metrics.leading();
}

inline QString describe(const QWidget* w, const QString& text, int need, int room)
{
    return QStringLiteral("%1 \"%2\": needs %3 px, has %4")
        .arg(QString::fromLatin1(w->metaObject()->className()), text)
        .arg(need)
        .arg(room);
}

// Every visible single-line label, button, line edit and combo box below `root`, and every cell
// and header of the visible table views, whose text is wider than the room the widget gives it;
// captions of several lines (buttons, headers) are measured line by line and in height.
inline QStringList clippedTexts(QWidget* root)
{
    QStringList out;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (!w->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            for (const QString& line : label->text().split(QLatin1Char('\n'))) {
                const int need = textWidth(label, line);
                const int room = label->contentsRect().width() - 2 * label->margin();
                if (need > room)
                    out << describe(label, line, need, room);
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            auto* tool = qobject_cast<QToolButton*>(button);
            if (button->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
                continue;
            // The label's room inside the bevel; the style's minimum button width does not count,
            // so that small embedded buttons are judged by what they show.
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = button->text();
            opt.icon = button->icon();
            opt.iconSize = button->iconSize();
            const QRect contents =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
            int need = textWidth(button, button->text());
            if (!button->icon().isNull())
                need += button->iconSize().width() + 4;
            if (need > contents.width())
                out << describe(button, button->text(), need, contents.width());
            // A caption of several lines must also fit in height.
            const int high = textHeight(button->fontMetrics(), button->text());
            if (button->text().contains(QLatin1Char('\n')) && high > contents.height())
                out << describe(button, button->text(), high, contents.height()) +
                           QStringLiteral(" (height)");
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
                continue;
            const QMargins m = edit->textMargins();
            // The frame and the line edit's own side margins, as QLineEdit lays its text out.
            const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
            const int room = edit->width() - m.left() - m.right() - 2 * frame - 4;
            const int need = textWidth(edit, edit->text());
            if (need > room)
                out << describe(edit, edit->text(), need, room);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (combo->currentText().isEmpty())
                continue;
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            opt.editable = combo->isEditable();
            opt.frame = combo->hasFrame();
            opt.currentText = combo->currentText();
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                               QStyle::SC_ComboBoxEditField, combo);
            const int need = textWidth(combo, combo->currentText());
            if (need > field.width())
                out << describe(combo, combo->currentText(), need, field.width());
        } else if (auto* table = qobject_cast<QTableView*>(w)) {
            QAbstractItemModel* model = table->model();
            if (!model)
                continue;
            const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
            const QRect viewport = table->viewport()->rect();
            for (int r = 0; r < model->rowCount(); ++r) {
                for (int c = 0; c < model->columnCount(); ++c) {
                    const QModelIndex index = model->index(r, c);
                    const QRect cell = table->visualRect(index);
                    if (!viewport.contains(cell))
                        continue;
                    const QString text = index.data().toString();
                    if (text.isEmpty())
                        continue;
                    if (table->wordWrap()) {
                        // Wrapped at blanks: the longest word and all lines must fit the cell.
                        const QRect wrapped = table->fontMetrics().boundingRect(
                            QRect(0, 0, qMax(1, cell.width() - 2 * margin), 1 << 20),
                            Qt::TextWordWrap, text);
                        if (wrapped.width() + 2 * margin > cell.width() ||
                            wrapped.height() > cell.height())
                            out << describe(table, text, wrapped.width() + 2 * margin,
                                            cell.width()) +
                                       QStringLiteral(" (wrapped in %1 px height)").arg(cell.height());
                        continue;
                    }
                    const int need = textWidth(table, text) + 2 * margin;
                    if (need > cell.width())
                        out << describe(table, text, need, cell.width());
                }
            }
            for (QHeaderView* header : {table->horizontalHeader(), table->verticalHeader()}) {
                if (!header->isVisible())
                    continue;
                const int header_margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
                const int count = header->orientation() == Qt::Horizontal ? model->columnCount()
                                                                          : model->rowCount();
                for (int s = 0; s < count; ++s) {
                    if (header->sectionViewportPosition(s) >= header->viewport()->width() &&
                        header->orientation() == Qt::Horizontal)
                        break;
                    const QString text = model->headerData(s, header->orientation()).toString();
                    if (text.isEmpty())
                        continue;
                    const int need = textWidth(header->fontMetrics(), text) + 2 * header_margin;
                    // A section that runs past the view's right edge has only its visible part,
                    // unless the view scrolls sideways to the rest of it.
                    const int shown = table->horizontalScrollBar()->isVisible()
                                          ? header->sectionSize(s)
                                          : header->viewport()->width() - header->sectionViewportPosition(s);
                    const int room = header->orientation() == Qt::Horizontal
                                         ? qMin(header->sectionSize(s), shown)
                                         : header->width();
                    if (need > room)
                        out << describe(header, text, need, room);
                    const int high = textHeight(header->fontMetrics(), text);
                    const int height = header->orientation() == Qt::Horizontal
                                           ? header->height()
                                           : header->sectionSize(s);
                    if (high > height)
                        out << describe(header, text, high, height) + QStringLiteral(" (height)");
                }
            }
        }
    }
    return out;
}

// Every visible button below `root` that shows no caption while its tool tip holds one of
// `captions`: a button whose text was moved to its tool tip to save room.
inline QStringList textlessButtons(QWidget* root, const QStringList& captions)
{
    QStringList out;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->text().isEmpty() && captions.contains(button->toolTip()))
            out << QStringLiteral("%1 \"%2\" shows no text")
                       .arg(QString::fromLatin1(button->metaObject()->className()), button->toolTip());
    }
    return out;
}

// The interface languages as rows of a "language" column.
inline void addLanguageRows()
{
    QTest::addColumn<QString>("language");
    for (const char* language : {"ru", "en", "uk"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

// A language's catalogue installed for the scope; Russian is the sources' own and needs none.
class ScreenLanguage
{
public:
    explicit ScreenLanguage(const QString& language)
    {
        if (language == QLatin1String("ru"))
            return;
        m_installed = m_translator.load(QStringLiteral(":/tr/hek_%1.qm").arg(language)) &&
                      QCoreApplication::installTranslator(&m_translator);
    }
    ScreenLanguage(const ScreenLanguage&) = delete;
    ScreenLanguage& operator=(const ScreenLanguage&) = delete;
    bool installed() const { return m_installed; }

private:
    QTranslator m_translator;
    bool m_installed = true;
};

// This test executable run again inside xvfb-run on the xcb platform, with the test function
// "shots" only, for the real window system's rendering:
//
//   const XvfbRun run = rerunUnderXvfb();
//   if (!run.skipped.isEmpty())
//       QSKIP(qPrintable(run.skipped));
//   QVERIFY2(run.ok, run.output.constData());
//   QVERIFY2(run.missing({"dialog_frame"}).isEmpty(), ...);
struct XvfbRun
{
    QString skipped;  // why it did not run: inside that run already, or no xvfb-run
    bool ok = false;  // ended normally with exit code 0
    QByteArray output;

    // The PNG files of `names` that the run did not leave in <build>/screenshots/xcb/.
    QStringList missing(std::initializer_list<const char*> names) const
    {
        QStringList out;
        for (const char* name : names) {
            if (!QFile::exists(QStringLiteral(HEK_BINARY_DIR "/screenshots/xcb/") +
                               QLatin1String(name) + QStringLiteral(".png")))
                out << QLatin1String(name);
        }
        return out;
    }
};

inline XvfbRun rerunUnderXvfb()
{
    XvfbRun run;
    if (qEnvironmentVariableIsSet("HEK_SCREENSHOT_CHILD")) {
        run.skipped = QStringLiteral("already the run under xvfb");
        return run;
    }
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty()) {
        run.skipped = QStringLiteral("xvfb-run is not installed");
        return run;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HEK_SCREENSHOT_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Leaks are checked in the offscreen run; the X libraries keep caches for the process.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                   QCoreApplication::applicationFilePath(), QStringLiteral("shots")});
    if (!p.waitForStarted()) {
        run.output = "xvfb-run did not start";
        return run;
    }
    const bool finished = p.waitForFinished(180000);
    run.output = p.readAll();
    if (!finished)
        p.kill();
    run.ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return run;
}

}  // namespace TestSupport
