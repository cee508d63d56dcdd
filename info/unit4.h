#pragma once

#include <QDialog>

class TImageList;

/// The warranty window "Garantiebestimmungen".
class TForm4 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm4(const TImageList &icons, QWidget *parent = nullptr);
};
