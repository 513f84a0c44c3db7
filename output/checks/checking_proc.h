#pragma once

#include "output/checks/check_messages.h"
#include "output/model/output_records.h"
#include "output/tree/tree_walker.h"

namespace Checks {

// The base of every check pass: each programme, PID and unmapped-PID pair of the walked tree
// becomes a call of the three check operations, which throw CheckException on a failure.
class CheckingProc : public TreeWalkerProcessor
{
    Q_OBJECT

public:
    explicit CheckingProc(TreeWalker* walker) : TreeWalkerProcessor(walker) {}

    void setLimits(const s_check_limits& limits) { m_limits = limits; }
    const s_check_limits& limits() const { return m_limits; }

    void enterProgramme(QTreeWidgetItem* item) override;
    void enterDescriptor(QTreeWidgetItem* item) override;
    void enterElementaryStream(QTreeWidgetItem* item) override;
    void enterExpair(QTreeWidgetItem* item) override;

    virtual void checkProgramme(uint16_t number, QTreeWidgetItem* programme) = 0;
    // pmt: the PMT PID of a programme.
    virtual void checkPid(const s_output_pid& pid, bool pmt) = 0;
    virtual void checkExpair(const s_output_pid& pid) = 0;

protected:
    s_check_limits m_limits;
};

}  // namespace Checks
