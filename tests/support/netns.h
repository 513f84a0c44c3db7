#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace TestSupport {

// A network namespace of the test's own (root only), removed by the destructor. Commands run
// with `ip -n <name> ...`; runInside runs a function on a thread that has entered the
// namespace, so sockets and interface lists made there see only its interfaces.
class TestNetNs
{
public:
    TestNetNs();
    ~TestNetNs();
    TestNetNs(const TestNetNs&) = delete;
    TestNetNs& operator=(const TestNetNs&) = delete;

    // Creates the namespace (a unique name) with its loopback up. False with lastError().
    bool create();
    const QString& name() const { return m_name; }
    // `ip -n <name> <args>`; false with lastError() on failure.
    bool ip(const QStringList& args);
    // Runs fn on a thread inside the namespace and waits for it; false when entering failed.
    bool runInside(const std::function<void()>& fn);
    QString lastError() const { return m_error; }

private:
    QString m_name;
    QString m_error;
    bool m_created = false;
};

}  // namespace TestSupport
