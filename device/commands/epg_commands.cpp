/*
 * Builds the requests of the EPG commands and decodes their replies. The devCmd functions create a
 * command object and pass it to runDeviceCommand, or use runPlainCommand where no reply is decoded
 * here. A parser refuses a bad reply through raiseCommandError and relies on that call not
 * returning. The reading functions then hand data to the caller only when the result is OK, and
 * otherwise leave an empty or default value. The runtime parameters travel as a gzip-packed tree
 * in both directions, under one limit on the packed size.
 */
#include "device/commands/epg_commands.h"

#include <QCoreApplication>
#include <cstdlib>

#include "core/byte_order.h"
#include "core/device_error_text.h"
#include "core/dvb_pid.h"
#include "core/error_codes.h"
#include "core/exception.h"
#include "core/tree_file.h"
#include "core/tree_text.h"

void GetEpgInfoCmd::parseReply(const QByteArray& reply)
{
    info.clear();
    // A longer reply passes and its tail is ignored, since only eleven words of 4 bytes are read.
    if (reply.size() < ReplySize)
        raiseCommandError(hek_err::BAD_REPLY);
    for (int i = 0; i < Epg::tepg_device_info::WordCount; ++i)
        info.words[i] = get_u32_be(reply.constData() + 4 * i);
    if (!info.isValid()) {
        // The words are already filled in when the check fails, so they are wiped to leave no
        // refused values in info.
        info.clear();
        raiseCommandError(hek_err::BAD_REPLY);
    }
}

LoadEpgTableBlockCmd::LoadEpgTableBlockCmd(uint32_t offset, const void* data, uint32_t length,
                                           bool last)
    : PayloadCommand(kCode)
{
    // Three header words (12 bytes) precede the block, so a full block of 0x8000 bytes makes a
    // payload of 32780 bytes.
    putU32(m_payload, offset);
    putU32(m_payload, last ? 1 : 0);
    putU32(m_payload, length);
    // Takes length bytes from data unchecked; devCmdLoadEpgTableBlock tests pointer and length
    // before it builds the command. The bytes are copied, so the caller's buffer may go
    // afterwards.
    m_payload.append(static_cast<const char*>(data), qsizetype(length));
}

void ReadEpgSettingsCmd::parseReply(const QByteArray& reply)
{
    if (reply.isEmpty() || reply.size() > kMaxEpgSettingsPayload)
        raiseCommandError(hek_err::BAD_REPLY);
    const QString unpackText =
        QCoreApplication::translate("QObject", "Ошибка при распаковке параметров EPG");
    QByteArray text;
    // The limit on the packed size does not bound the text: gzip can expand about a thousandfold,
    // so 4090 bytes could become some 4 MB. The second limit stops that.
    if (!gunzipCapped(reply, kMaxEpgSettingsText, text))
        raiseCommandError(hek_err::NO_UNPACK, unpackText);
    tree_node* root = nullptr;
    const int rc = tree_parse_text(text.constData(), &root);
    // The tree must be freed before each raise, because the raise leaves the function. The
    // parser's own code is passed on; an OK without a root counts as NO_UNPACK.
    if (rc != hek_err::OK || !root) {
        tree_free(root);
        raiseCommandError(rc != hek_err::OK ? rc : hek_err::NO_UNPACK, unpackText);
    }
    const char* name = tree_node_name(root);
    // epg_runned_params_from_node does not look at the root's name. Without this test a foreign
    // tree with no known children would pass as a good reply holding the defaults.
    if (!name || qstrcmp(name, EPG_RUNNED_PARAMS_NODE) != 0) {
        tree_free(root);
        raiseCommandError(hek_err::BAD_REPLY);
    }
    epg_runned_params_from_node(root, &m_params);
    tree_free(root);
}

void ReadEpgPidsCmd::parseReply(const QByteArray& reply)
{
    QByteArray bitmap;
    // A gzip member of fewer than 18 bytes cannot hold the bitmap.
    if (reply.size() <= 17 || !gunzipCapped(reply, BitmapSize, bitmap)
        || bitmap.size() != BitmapSize)
        raiseCommandError(hek_err::BAD_DATA_FORMAT, deviceErrorText(hek_err::BAD_REPLY));
    const auto* b = reinterpret_cast<const uchar*>(bitmap.constData());
    // The lowest bit of a byte is the lowest PID: PID 17 is byte 2, bit 1, mask 0x02. The bitmap
    // holds 65536 bits, so dvb_pid_count must not exceed that. PIDs are appended, so the caller
    // has to empty the list first.
    for (int pid = 0; pid < dvb_pid_count; ++pid)
        if (b[pid / 8] & (1u << (pid % 8)))
            m_pids.append(uint16_t(pid));
}

int devCmdGetEpgInfo(DeviceCommandProcessor* processor, Epg::tepg_device_info* info,
                     QString& error)
{
    if (!processor || !info)
        return commandError(hek_err::BAD_ARGUMENT, error);
    info->clear();
    GetEpgInfoCmd command;
    const int result = runDeviceCommand(processor, command, error);
    if (result == hek_err::OK)
        *info = command.info;
    return result;
}

int devCmdLoadEpgTableBlock(DeviceCommandProcessor* processor, uint32_t offset,
                            const void* data, uint32_t length, bool last, QString& error)
{
    if (!data || length < 1 || length > LoadEpgTableBlockCmd::MaxBlock)
        return commandError(hek_err::BAD_ARGUMENT, error);
    LoadEpgTableBlockCmd command(offset, data, length, last);
    return runDeviceCommand(processor, command, error);
}

int devCmdWriteEpgSettings(DeviceCommandProcessor* processor, const epg_runned_params& params,
                           QString& error)
{
    tree_node* node = epg_runned_params_to_node(&params);
    size_t length = 0;
    uint8_t* packed = node ? tree_to_gzip(node, 0, &length) : nullptr;
    tree_free(node);
    // A failed node, failed packing and an oversized result all end here; packed may be null,
    // which std::free accepts.
    if (!packed || length == 0 || length > size_t(kMaxEpgSettingsPayload)) {
        std::free(packed);
        return commandError(hek_err::NO_COMPRESS, error);
    }
    // QByteArray copies the bytes, so the packed buffer can be freed before the command runs.
    const QByteArray payload(reinterpret_cast<const char*>(packed), qsizetype(length));
    std::free(packed);
    return runPlainCommand(processor, kCmdWriteEpgSettings, payload, error);
}

int devCmdReadEpgSettings(DeviceCommandProcessor* processor, epg_runned_params* params,
                          QString& error)
{
    if (!processor || !params)
        return commandError(hek_err::BAD_ARGUMENT, error);
    epg_runned_params_default(params);
    // The command writes through a reference into this local record, so the caller's defaults stay
    // untouched unless the whole exchange succeeds.
    epg_runned_params read;
    epg_runned_params_default(&read);
    ReadEpgSettingsCmd command(read);
    const int result = runDeviceCommand(processor, command, error);
    if (result == hek_err::OK)
        *params = read;
    return result;
}

int devCmdCommitEpgTable(DeviceCommandProcessor* processor, QString& error)
{
    return runPlainCommand(processor, kCmdCommitEpgTable, {}, error);
}

int devCmdRestartEpg(DeviceCommandProcessor* processor, QString& error)
{
    return runPlainCommand(processor, kCmdRestartEpg, {}, error);
}

int devCmdReadEpgPids(DeviceCommandProcessor* processor, QList<uint16_t>* pids,
                      QString& error)
{
    if (!processor || !pids)
        return commandError(hek_err::BAD_ARGUMENT, error);
    pids->clear();
    ReadEpgPidsCmd command(*pids);
    const int result = runDeviceCommand(processor, command, error);
    // The command appends straight to the caller's list, so a failure empties it again.
    if (result != hek_err::OK)
        pids->clear();
    return result;
}
