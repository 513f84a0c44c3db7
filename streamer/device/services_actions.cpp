/*
 * Moves the programme list between the output tree, the device and the device's saved settings. On
 * the way out, upload turns the tree into a document, packs and sends it, and keeps the document
 * so that store can save what was sent. On the way in, download fetches the packed bytes and
 * loadDocument unpacks them into the tree. For an upload the order is upload, then store, since
 * store relies on the state that upload leaves behind.
 */
#include "streamer/device/services_actions.h"

#include <cstdlib>
#include <memory>

#include "core/error_codes.h"
#include "core/gzip_mem.h"
#include "core/service/svc_tree.h"
#include "core/tree_file.h"
#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "gui_base/app_window.h"
#include "gui_base/msgbox.h"
#include "gui_base/progress_dialog.h"
#include "muxer/device/tmuxer_threads.h"
#include "output/tree/dvb_output_tree.h"

namespace Streaming {

namespace {

constexpr int kUploadFlags = TREE_WRITE_CRLF | TREE_WRITE_BOM | TREE_WRITE_NO_INDENT;
// Level 6 packs the programme list about as small as the best level (within half a per cent on
// the benchmark's 1000 programmes) in a sixth of the time.
constexpr int kPackLevel = 6;

// True when the dialog ended accepted.
bool runDialog(ProgressThread* thread, const QString& title)
{
    ProgressDialog dialog(thread, title, AppWindow::get());
    dialog.center_over(AppWindow::get());
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

QByteArray packServices(const tree_node* document)
{
    size_t length = 0;
    uint8_t* packed = document ? tree_to_gzip(document, kUploadFlags, &length, nullptr, kPackLevel) : nullptr;
    // QByteArray makes its own copy, so the C buffer can be freed right after. With no document
    // the length is still 0 and the result is empty.
    const QByteArray bytes(reinterpret_cast<const char*>(packed), qsizetype(length));
    std::free(packed);
    return bytes;
}

WriteServicesAction::WriteServicesAction(int type, DvbOutputTree* tree, int refusal)
    : DeviceAction(type), m_tree(tree), m_refusal(refusal)
{
}

// The action owns the kept document but not the tree, which is left alone.
WriteServicesAction::~WriteServicesAction()
{
    tree_free(m_document);
}

int WriteServicesAction::send(quint32 serial, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return hek_err::UNSPECIFIED;
    // The limit is inclusive: 65000 bytes are sent, 65001 are refused before a transfer starts.
    if (bytes.size() > kMaxServicesSize) {
        MsgBox::error(AppWindow::get(), tr("Превышен максимальный размер списка программ (%1/%2) байт")
                                            .arg(bytes.size())
                                            .arg(kMaxServicesSize));
        return hek_err::DATA_TOO_LONG;
    }
    tmuxer_write_services_thread thread(serial, bytes);
    if (runDialog(&thread, tr("Загрузка списка программ")))
        return 0;
    const int code = thread.errorCode();
    // A dialog that was not accepted although the thread has no error counts as cancelled, so 0 is
    // returned for a completed transfer only.
    return code != 0 ? code : int(hek_err::CANCELLED);
}

int WriteServicesAction::upload(quint32 serial)
{
    if (m_refusal != 0)
        return hek_err::SERVICES_REFUSED;
    tree_node* document = m_tree ? m_tree->saveToNode(true) : nullptr;
    if (!document)
        return hek_err::UNSPECIFIED;
    const int result = send(serial, packServices(document));
    tree_free(m_document);
    m_document = document;
    // Set even when send failed: it marks an attempt, which is why store also asks for its
    // succeeded argument.
    m_uploaded = true;
    return result;
}

int WriteServicesAction::store(Device* device, bool succeeded)
{
    if (!device)
        return hek_err::BAD_ARGUMENT;
    tree_node* node = nullptr;
    // A copy is stored because the settings receive the node in a tree_ptr, while m_document still
    // belongs to this action.
    if (succeeded && m_uploaded && m_document)
        node = tree_node_copy(m_document);
    else if (m_tree)
        node = m_tree->saveToNode(false);
    // With nothing to save, the old entry is removed so that an outdated list does not remain.
    if (!node) {
        device->removeSettingsNode(svc_node_names::out_services);
        return 0;
    }
    return device->putSettingsNode(tree_ptr(node));
}

int ReadServicesAction::download(quint32 serial)
{
    tmuxer_read_services_thread thread(serial);
    // The dialog has shown the thread's error; the framework takes this code as a cancel.
    if (!runDialog(&thread, tr("Чтение списка программ")))
        return hek_err::CANCELLED;
    return loadDocument(thread.services_data());
}

int ReadServicesAction::loadDocument(const QByteArray& bytes)
{
    if (bytes.isEmpty()) {
        MsgBox::error(AppWindow::get(), tr("Список программ не был загружен в устройство"));
        return hek_err::UNSPECIFIED;
    }
    tree_node* document = nullptr;
    if (tree_from_gzip(bytes.constData(), size_t(bytes.size()), &document) != 0 || !document) {
        // Unpacking can fail with a document already set, so it is freed on this path too. The
        // output tree has not been touched yet and keeps its contents.
        tree_free(document);
        MsgBox::error(AppWindow::get(), tr("Ошибка при распаковке списка программ"));
        return hek_err::BAD_DATA_FORMAT;
    }
    if (m_tree)
        m_tree->loadFromNode(document);
    // The document goes away here, so the tree must not keep pointers into it after loading.
    tree_free(document);
    return 0;
}

}  // namespace Streaming
