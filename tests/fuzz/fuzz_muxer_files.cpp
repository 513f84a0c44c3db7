// The multiplexer's programme-list files as a user may pick any file: whatever reads, every
// list kept writes back, a failed read keeps nothing, and a second read of the same file into
// the same result gives the same inputs.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "muxer/files/tmuxer_programme_files.h"

namespace {

QTemporaryDir* dir = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static int qargc = 1;
    static char* qargv[] = {(*argv)[0], nullptr};
    (void)argc;
    new QCoreApplication(qargc, qargv);
    dir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = dir->filePath(QStringLiteral("in.mpr"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    tmuxer_import_result result;
    QString error;
    const int rc = readProgrammeLists(path, result, &error);
    if (rc != 0 && (result.output || !result.scans.isEmpty() || error.isEmpty()))
        __builtin_trap();
    const QList<int> inputs = result.scans.keys();
    for (const svc_list* list : result.scans) {
        tree_node* n = svc_list_to_tree(list);
        if (!n)
            __builtin_trap();
        tree_free(n);
    }
    if (result.output) {
        tree_node* n = svc_list_to_tree(result.output);
        if (!n)
            __builtin_trap();
        tree_free(n);
    }
    if (readProgrammeLists(path, result, &error) != rc || result.scans.keys() != inputs)
        __builtin_trap();
    return 0;
}
