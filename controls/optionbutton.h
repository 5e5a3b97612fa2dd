#pragma once

#include <QButtonGroup>
#include <QRadioButton>

// An option button with its own background and caption colours.
class OptionButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit OptionButton(QWidget *parent = nullptr);
};

// Option buttons that share a container: one exclusive choice. None is
// selected at first; once one is, one stays selected.
class OptionGroup : public QButtonGroup
{
    Q_OBJECT
public:
    explicit OptionGroup(QObject *parent = nullptr);
};
