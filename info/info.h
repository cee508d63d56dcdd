#pragma once

#include <QDialog>

class TImageList;

/// The help window "Hilfe".
class TTForm2 : public QDialog
{
    Q_OBJECT

public:
    explicit TTForm2(const TImageList &icons, QWidget *parent = nullptr);
};
