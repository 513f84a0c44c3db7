/*
 * Edits a device's connection in a tab widget that holds one editor per connection type, and wraps
 * that widget in a dialog. The constructors choose the tabs from the offered types and fall back
 * to a disabled placeholder. Stored parameters go to the tab whose type they name, and reading
 * takes them from the current tab. Refused input travels as a GuiException up to the dialog's
 * accept(), while an empty map means there was nothing to edit.
 */
#include "app/devices/device_io_params_widget.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include "core/exception.h"
#include "device/params/io_param.h"
#include "gui_base/msgbox.h"
#include "gui_base/twidget.h"

namespace {

constexpr int kDialogMinWidth = 400;

}  // namespace

UnknownIoEditWidget::UnknownIoEditWidget(QWidget* parent) : DeviceIoEditWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    // The label stays without text until relang() is called, which the dialog does right after
    // building the tabs.
    m_label = new tlabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    box->addWidget(m_label);
}

IoParamMap UnknownIoEditWidget::params()
{
    // Reading through DeviceIoParamsWidget does not get this far while the placeholder is
    // disabled, since params() there returns an empty map first.
    throw GuiException(IoParamStr::tr("Недопустимый тип подключения!"), nullptr);
}

void UnknownIoEditWidget::relang()
{
    m_label->setText(IoParamStr::tr("Тип подключения не поддерживается"));
}

DeviceIoParamsWidget::DeviceIoParamsWidget(QWidget* parent) : ttabwidget(parent)
{
    addEditor(new TcpIoEditWidget(this));
    addEditor(new UdpIoEditWidget(this));
    addEditor(new Rs232IoEditWidget(this));
}

DeviceIoParamsWidget::DeviceIoParamsWidget(const TypeSet& types, QWidget* parent)
    : ttabwidget(parent)
{
    // The set has no order of its own; the sequence of these tests fixes the order of the tabs.
    if (types.contains(QStringLiteral("tcp")))
        addEditor(new TcpIoEditWidget(this));
    if (types.contains(QStringLiteral("udp")))
        addEditor(new UdpIoEditWidget(this));
    if (types.contains(QStringLiteral("rs232")))
        addEditor(new Rs232IoEditWidget(this));
    if (count() == 0)
        addPlaceholder();
}

DeviceIoParamsWidget::DeviceIoParamsWidget(int port, const TypeSet& types, QWidget* parent)
    : ttabwidget(parent)
{
    // Board ports have their own type names, so a set holding just "tcp" ends with the placeholder
    // here.
    if (types.contains(QStringLiteral("rs232_brd"))) {
        auto* editor = new Rs232OnboardIoEditWidget(this);
        editor->setPortId(port);
        addEditor(editor);
    }
    if (types.contains(QStringLiteral("noparam_brd"))) {
        auto* editor = new OnboardNoParamsIoEditWidget(this);
        editor->setPort(port);
        addEditor(editor);
    }
    if (count() == 0)
        addPlaceholder();
}

void DeviceIoParamsWidget::addEditor(DeviceIoEditWidget* editor)
{
    addTab(editor, editor->caption());
}

void DeviceIoParamsWidget::addPlaceholder()
{
    auto* editor = new UnknownIoEditWidget(this);
    addEditor(editor);
    // Index 0 is the placeholder because the constructors call this only while there are no tabs.
    setTabEnabled(0, false);
    editor->setEnabled(false);
}

DeviceIoEditWidget* DeviceIoParamsWidget::editorAt(int index) const
{
    return qobject_cast<DeviceIoEditWidget*>(widget(index));
}

int DeviceIoParamsWidget::indexOfType(const QString& type) const
{
    for (int i = 0; i < count(); ++i)
        if (DeviceIoEditWidget* editor = editorAt(i); editor && editor->ioType() == type)
            return i;
    return -1;
}

bool DeviceIoParamsWidget::isTypeSupported(const QString& type) const
{
    // Unlike indexOfType(), a tab that is present but disabled does not count as supported.
    for (int i = 0; i < count(); ++i)
        if (DeviceIoEditWidget* editor = editorAt(i); editor && editor->ioType() == type
                                                       && isTabEnabled(i))
            return true;
    return false;
}

void DeviceIoParamsWidget::setCurrentType(const QString& type)
{
    const int index = indexOfType(type);
    if (index >= 0)
        setCurrentIndex(index);
}

void DeviceIoParamsWidget::setEnabledTypes(const TypeSet& types)
{
    // This switches the tabs, not the editors; if the current tab ends up disabled, params()
    // returns an empty map.
    for (int i = 0; i < count(); ++i)
        if (DeviceIoEditWidget* editor = editorAt(i))
            setTabEnabled(i, types.contains(editor->ioType()));
}

void DeviceIoParamsWidget::setParams(const IoParamMap& params)
{
    const QString key = QString::fromLatin1(IoParamKey::ioType);
    // Parameters without a type clear the editors but leave the current tab selected.
    if (!params.contains(key)) {
        clear();
        return;
    }
    // The stored type is normalised before the exact comparison, so " TCP " finds the "tcp" tab.
    // An unknown type changes neither the tab nor the fields.
    const int index = indexOfType(params.value(key).trimmed().toLower());
    if (index < 0)
        return;
    setCurrentIndex(index);
    // The other editors keep what they held. The pointer is valid because indexOfType() found the
    // index through an editor.
    editorAt(index)->setParams(params);
}

IoParamMap DeviceIoParamsWidget::params()
{
    DeviceIoEditWidget* editor = currentIndex() < 0 ? nullptr : editorAt(currentIndex());
    if (!editor)
        throw GuiException(IoParamStr::tr("Не выбран тип подключения"), currentWidget());
    // Either a disabled editor or a disabled tab is enough to report that nothing was edited.
    if (!editor->isEnabled() || !isTabEnabled(currentIndex()))
        return {};
    return editor->params();
}

void DeviceIoParamsWidget::clear()
{
    for (int i = 0; i < count(); ++i)
        if (DeviceIoEditWidget* editor = editorAt(i))
            editor->clear();
}

void DeviceIoParamsWidget::relang()
{
    for (int i = 0; i < count(); ++i)
        if (DeviceIoEditWidget* editor = editorAt(i)) {
            editor->relang();
            setTabText(i, editor->caption());
        }
}

DeviceIoParamsDialog::DeviceIoParamsDialog(const DeviceIoParamsWidget::TypeSet& types,
                                           const IoParamMap& params, QWidget* parent)
    : txdialog(parent), m_types(types), m_params(params),
      m_widget(new DeviceIoParamsWidget(types, this))
{
    setWindowTitle(IoParamStr::tr("Выбор типа и параметров подключения"));
    setMinimumWidth(kDialogMinWidth);
    m_widget->relang();
    m_widget->setParams(m_params);
    create_layout();
}

void DeviceIoParamsDialog::accept()
{
    // If params() throws, the assignment does not happen and m_params keeps its former value. The
    // dialog closes only when showingErrors() reports success.
    if (showingErrors<GuiException>(this, [&] { m_params = m_widget->params(); }))
        txdialog::accept();
}
