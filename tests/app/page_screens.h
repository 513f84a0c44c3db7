#pragma once

// A device's pages as a user sees them at a first start: inside the main window at its minimum
// size (780 x 580, no stored window state), the device selected in the tree, one page's tab
// current, in Russian, English and Ukrainian. Header only, for the shell's tests.
//
//   void screens_data() { TestSupport::languageRows(); }
//   void screens()
//   {
//       QFETCH(QString, language);
//       TestSupport::PageScreen screen(device, language);   // the device is managed
//       auto* page = screen.show<DeviceMasterConfigPage>("master_page");
//       ...                                                  // fill the page
//       screen.shoot(QStringLiteral("master"), QStringLiteral("master_page"));
//   }
//
// shoot() saves <build>/screenshots/<folder>/<platform>/<name>_<language>.png (and, on a real
// display, the whole screen beside it) and fails on a text cut off anywhere in the window and on
// Russian left in English or Ukrainian. Unless asked, pages read nothing from their device.

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>

#include "app/devices/device_model.h"
#include "app/devices/device_tree_view.h"
#include "app/devices/device_view.h"
#include "app/mainwindow/main_window.h"
#include "app/startup/app_settings.h"
#include "app/startup/hek_application.h"
#include "app/startup/registration.h"
#include "device/model/device.h"
#include "device/widgets/device_page.h"
#include "device/widgets/device_prop_widget.h"
#include "gui_base/wide_or_stacked_layout.h"
#include "support/screen_checks.h"

namespace TestSupport {

// The three languages of the program, one data row each, in the column "language".
inline void languageRows()
{
    QTest::addColumn<QString>("language");
    for (const char* code : {"ru", "en", "uk"})
        QTest::newRow(code) << QString::fromLatin1(code);
}

inline QString plainText(QString text)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    return text.remove(tags).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
}

inline void addMenuTexts(QStringList& texts, QMenu* menu)
{
    texts << menu->title();
    for (QAction* a : menu->actions()) {
        texts << a->text();
        if (a->menu())
            addMenuTexts(texts, a->menu());
    }
}

// Every text a user can read in the window: captions, buttons, tabs, menus, titles, items.
// `hiddenToo`: also of the widgets not shown now (a hidden one may be shown again at any time).
inline QStringList shownTexts(QWidget* top, bool hiddenToo = false)
{
    QStringList texts{top->windowTitle()};
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* w : widgets) {
        if (!hiddenToo && !w->isVisibleTo(top) && w != top)
            continue;
        texts << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << plainText(label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            texts << box->title();
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        else if (auto* bar = qobject_cast<QMenuBar*>(w))
            for (QAction* a : bar->actions())
                if (a->menu())
                    addMenuTexts(texts, a->menu());
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            QAbstractItemModel* m = view->model();
            for (int c = 0; c < m->columnCount(); ++c)
                texts << m->headerData(c, Qt::Horizontal).toString();
            QList<QModelIndex> pending{QModelIndex()};
            while (!pending.isEmpty()) {
                const QModelIndex parent = pending.takeFirst();
                for (int r = 0; r < m->rowCount(parent); ++r) {
                    for (int c = 0; c < m->columnCount(parent); ++c)
                        texts << plainText(m->index(r, c, parent).data().toString());
                    pending << m->index(r, 0, parent);
                }
            }
        }
    }
    texts.removeAll(QString());
    return texts;
}

// Each source and its translation in a catalogue of the program ("uk", "en").
inline void forEachTranslation(const char* language,
                               const std::function<void(const QString&, const QString&)>& take)
{
    QFile file(QStringLiteral(HEK_SOURCE_DIR "/resources/hek_%1.ts").arg(QLatin1String(language)));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation"))
            take(source, xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
}

// A catalogue text cut between its arguments and line breaks.
inline QStringList textPieces(const QString& text)
{
    static const QRegularExpression cut(QStringLiteral("%\\d+|%n|\\n"));
    QStringList pieces;
    for (const QString& piece : text.split(cut, Qt::SkipEmptyParts))
        pieces << piece.trimmed();
    return pieces;
}

// The pieces of the Russian sources (between arguments and line breaks) that the Ukrainian
// catalogue does not keep: seen in a Ukrainian window, they are Russian left untranslated.
inline QStringList russianPieces()
{
    QStringList pieces;
    forEachTranslation("uk", [&pieces](const QString& source, const QString& translation) {
        for (const QString& p : textPieces(source))
            if (p.size() >= 5 && !translation.contains(p) && !pieces.contains(p))
                pieces << p;
    });
    return pieces;
}

// The English catalogue's texts in Latin letters for sources in Cyrillic, cut as in
// russianPieces: seen in a window in Russian or Ukrainian, they are English left.
inline QStringList englishPieces()
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3}.*\\s.*[A-Za-z]{3}"));
    QStringList pieces;
    forEachTranslation("en", [&pieces](const QString& source, const QString& translation) {
        if (!source.contains(cyrillic))
            return;
        // Words of their own, in no source: not a name or an abbreviation both share.
        for (const QString& p : textPieces(translation))
            if (p.size() >= 8 && p.contains(word) && !p.contains(cyrillic) &&
                !source.contains(p) && !pieces.contains(p))
                pieces << p;
    });
    return pieces;
}

// Texts that still show English after a switch to Russian or Ukrainian.
inline QStringList englishLeft(const QStringList& texts)
{
    static const QStringList pieces = englishPieces();
    QStringList left;
    for (const QString& t : texts)
        for (const QString& p : pieces)
            if (t.contains(p))
                left << t + QStringLiteral(" (\"") + p + QStringLiteral("\")");
    return left;
}

// Texts that still show Russian in the given language.
inline QStringList russianLeft(const QStringList& texts, const QString& language)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    static const QRegularExpression russianOnly(QStringLiteral("[ыэъёЫЭЪЁ]"));
    static const QStringList pieces = russianPieces();
    QStringList left;
    for (const QString& t : texts) {
        if (language == QLatin1String("en") && t.contains(cyrillic))
            left << t;
        if (language != QLatin1String("uk"))
            continue;
        if (t.contains(russianOnly))
            left << t;
        for (const QString& p : pieces)
            if (t.contains(p))
                left << t + QStringLiteral(" (\"") + p + QStringLiteral("\")");
    }
    return left;
}

// The captions of the standard page actions, which a button must show rather than hide.
inline QStringList pageActionTexts()
{
    QStringList out;
    using namespace DevicePageActionType;
    for (int type : {Defaults, Info, FileSave, FileOpen, Poll, SearchSlaves, Write, Reflash})
        out << DevicePageAction::textForType(type);
    out.removeAll(QString());
    return out;
}

// Saves the picture of `w` as <dir>/<name>.png (on a real display also the whole screen as
// <name>_screen.png) and fails on a text cut off in it.
inline void shootWidget(QWidget* w, const QString& dir, const QString& name)
{
    QDir().mkpath(dir);
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::sendPostedEvents();
    const QString base = dir + QLatin1Char('/') + name;
    QVERIFY2(w->grab().save(base + QStringLiteral(".png")), qPrintable(base));
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QCOMPARE(QProcess::execute(QStringLiteral("/usr/bin/import"),
                                   {QStringLiteral("-window"), QStringLiteral("root"),
                                    base + QStringLiteral("_screen.png")}),
                 0);
    // The pictures are kept either way; the test fails on what a user would see cut off.
    const QStringList clipped = clippedTexts(w) + textlessButtons(w, pageActionTexts());
    QVERIFY2(clipped.isEmpty(), qPrintable(name + QStringLiteral(": ") + clipped.join(QStringLiteral("; "))));
}

// A page whose layout keeps its grid when there is room: `second` beside `first` when the
// page is as wide as the grid needs, below it otherwise. Returns whether it was beside.
inline bool verifyBesideOrBelow(QWidget* page, const QWidget* first, const QWidget* second)
{
    QCoreApplication::processEvents();
    const auto* grid = dynamic_cast<const WideOrStackedLayout*>(page->layout());
    if (!grid) {
        QTest::qFail("the page has no wide-or-stacked layout", __FILE__, __LINE__);
        return false;
    }
    const bool wide = page->width() >= grid->wideMinimumWidth();
    if (wide != grid->isWide()) {
        QTest::qFail("the arrangement does not follow the page's width", __FILE__, __LINE__);
        return false;
    }
    const bool placed = wide ? second->y() == first->y() && second->x() > first->geometry().right()
                             : second->y() > first->geometry().bottom();
    if (!placed)
        QTest::qFail(wide ? "not beside" : "not below", __FILE__, __LINE__);
    return wide;
}

// The main window of a first start showing one managed device, in one language. The language,
// the page policy and the window-state store are put back when it goes.
class PageScreen
{
public:
    // `policy`: whether the pages read the device when shown (AppSettings::PagePolicy).
    PageScreen(Device* device, const QString& language, int policy = AppSettings::PolicyManual)
        : m_language(language)
    {
        // No stored geometry or splitter position: the window of a first start.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_store.path());
        HekApplication::instance()->installLanguage(language);
        AppSettings* settings = AppSettings::instance();
        m_policy = settings->page_policy;
        settings->page_policy = policy;
        m_window = std::make_unique<MainWindow>();
        // Boxes open over it and connection texts reach its status bar, as in the program.
        registerMainWindow(m_window.get());
        m_window->resize(MainWindow::minimumWidth, MainWindow::minimumHeight);
        m_window->show();
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            (void)QTest::qWaitForWindowExposed(m_window.get());
        m_window->expandDevicesWithSlaves();
        if (DeviceItemBase* item = m_window->deviceModel()->itemOf(device))
            m_window->deviceTree()->setCurrentIndex(item->index());
    }

    ~PageScreen()
    {
        if (DevicePropWidget* pages = m_window->deviceView()->propWidget())
            for (int i = 0; i < pages->count(); ++i)
                pages->pageAt(i)->setChanged(false);
        registerMainWindow(nullptr);
        m_window.reset();
        AppSettings::instance()->page_policy = m_policy;
        HekApplication::instance()->installLanguage(QStringLiteral("ru"));
    }

    PageScreen(const PageScreen&) = delete;
    PageScreen& operator=(const PageScreen&) = delete;

    MainWindow& window() { return *m_window; }
    QString language() const { return m_language; }

    // The first page of that class (and key, when given) with its tab made current; none when
    // the device has no such page.
    template <class Page = DevicePage>
    Page* show(const char* key = nullptr)
    {
        DevicePropWidget* pages = m_window->deviceView()->propWidget();
        if (!pages)
            return nullptr;
        for (int i = 0; i < pages->count(); ++i) {
            auto* page = dynamic_cast<Page*>(pages->pageAt(i));
            if (page && (!key || QByteArray(page->key()) == key)) {
                pages->setCurrentIndex(i);
                return page;
            }
        }
        return nullptr;
    }

    // The window's picture as <name>_<language>; fails on cut texts and on Russian left.
    // `scrollsDown`: a page taller than the smallest window may scroll, but only down;
    // `scrollsAcross`: one wider than it may scroll sideways too.
    void shoot(const QString& folder, const QString& name, bool scrollsDown = false,
               bool scrollsAcross = false)
    {
        const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + folder +
                            QLatin1Char('/') + QGuiApplication::platformName();
        QCOMPARE(m_window->size(), QSize(MainWindow::minimumWidth, MainWindow::minimumHeight));
        shootWidget(m_window.get(), dir, name + QLatin1Char('_') + m_language);
        if (QTest::currentTestFailed())
            return;
        // The page fits: its scroll area, there for larger fonts, shows no scroll bar.
        if (DevicePropWidget* pages = m_window->deviceView()->propWidget()) {
            auto* scroll = pages->currentWidget()->findChild<QScrollArea*>(QStringLiteral("pageScrollArea"));
            QVERIFY(scroll);
            QVERIFY2((scrollsAcross || !scroll->horizontalScrollBar()->isVisible()) &&
                         (scrollsDown || !scroll->verticalScrollBar()->isVisible()),
                     qPrintable(name + QStringLiteral(": the page scrolls")));
        }
        const QStringList left = russianLeft(shownTexts(m_window.get()), m_language);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    }

    // The window's picture at `size` as <name>_<language>, then the smallest size again;
    // fails on cut texts. For pages whose arrangement follows the room they get.
    void shootAt(const QSize& size, const QString& folder, const QString& name)
    {
        m_window->resize(size);
        QCoreApplication::processEvents();
        const QString dir = QStringLiteral(HEK_BINARY_DIR "/screenshots/") + folder +
                            QLatin1Char('/') + QGuiApplication::platformName();
        shootWidget(m_window.get(), dir, name + QLatin1Char('_') + m_language);
        m_window->resize(MainWindow::minimumWidth, MainWindow::minimumHeight);
        QCoreApplication::processEvents();
    }

private:
    QString m_language;
    QTemporaryDir m_store;
    int m_policy = 0;
    std::unique_ptr<MainWindow> m_window;
};

}  // namespace TestSupport
