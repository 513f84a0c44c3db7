/*
 * Declares a tab bar and a tab widget whose tab changes pass through a query object first. Each of
 * the two keeps its state in a QObject helper parented to it, so the helper goes when its owner
 * does. The bar asks the query it was given, or else itself.
 */
#pragma once

#include <QTabBar>
#include <QTabWidget>
#include <QVariant>

// Asked before the current tab changes; tabs are told apart by their tab data.
class ttabbar_query
{
public:
    virtual ~ttabbar_query() = default;
    virtual bool query_change(const QVariant& current_data, const QVariant& new_data) = 0;
};

class ttabbar;

class ttabbar_impl : public QObject
{
    Q_OBJECT

public:
    explicit ttabbar_impl(ttabbar* bar);

    bool enabled = false;
    // Not owned; null makes the bar ask itself.
    ttabbar_query* query = nullptr;
    ttabbar* bar;
    // The tab last agreed to, known by its data rather than its index, so a tab that moves is
    // still found.
    QVariant current_data;

public slots:
    void on_current_query_change(int index);
};

class ttabbar : public QTabBar, public ttabbar_query
{
    Q_OBJECT

public:
    explicit ttabbar(QWidget* parent = nullptr);

    int index_of_data(const QVariant& data) const;
    void set_change_query(ttabbar_query* query);
    void set_change_query_enabled(bool enabled);
    bool change_query_enabled() const;

    bool query_change(const QVariant& current_data, const QVariant& new_data) override;

private:
    ttabbar_impl* m_impl;
};

class ttabwidget;

class ttabwidget_impl : public QObject
{
    Q_OBJECT

public:
    ttabwidget_impl(ttabwidget* widget, ttabbar* bar);

    ttabbar* bar;
    ttabwidget* widget;
    bool enabled = false;

signals:
    // Takes the place of the bar's currentChanged(int) for the page slots while queries are
    // enabled.
    void sgn_change_page(int index);
};

class ttabwidget : public QTabWidget, public ttabbar_query
{
    Q_OBJECT

public:
    explicit ttabwidget(QWidget* parent = nullptr);
    ~ttabwidget() override;

    void set_change_query_enabled(bool enabled);
    bool change_query_enabled() const;
    ttabbar* ttab_bar() const;

    bool query_change(const QVariant& current_data, const QVariant& new_data) override;

private:
    ttabwidget_impl* m_impl;
};
