// Programme-list files as a user may pick any file: whatever loads, every list the reader keeps
// writes back, and a second load into the same reader starts clean.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "core/service/svc_model.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"
#include "output/files/services_file.h"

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
    const QString path = dir->filePath(QStringLiteral("in.spr"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    ServicesImport in;
    QString error;
    const int rc = in.load(path, &error);
    if (rc != 0 && (!in.inputLists().isEmpty() || in.outputNode()))
        __builtin_trap();
    for (const svc_list* list : in.inputLists()) {
        tree_node* n = svc_list_to_tree(list);
        if (!n)
            __builtin_trap();
        tree_free(n);
    }
    (void)in.device();
    if (in.load(path, &error) != rc)
        __builtin_trap();
    return 0;
}
