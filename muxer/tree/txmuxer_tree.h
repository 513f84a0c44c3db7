#pragma once

#include <memory>

#include "gui_base/ttreewidget.h"

class txmuxer_tree_impl;

// The multiplexer's output tree; its engine (txmuxer_tree_impl) builds and drives it.
class txmuxer_tree : public ttreewidget
{
    Q_OBJECT
public:
    txmuxer_tree(int input_count, int programme_limit, int pcr_pid_limit, int input_pid_limit,
                 QWidget* parent = nullptr);
    ~txmuxer_tree() override;

    txmuxer_tree_impl* impl() const { return m_impl.get(); }

signals:
    // Any change the user or the program made to the configuration.
    void tree_changed();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<txmuxer_tree_impl> m_impl;
};
