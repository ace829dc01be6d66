#pragma once
#include <QString>

// The paragraphs of the hint panel, shared by the start, the import and the shared data.
namespace Hints {
inline const QString Start = QStringLiteral(
    "Персональну інформацію щодо кожного випускника необхідно спочатку внести до таблиці MS Excel, "
    "використовуючи наданий шаблон (змінювати шаблон не варто!), а потім імпортувати до програми.\n\n"
    "Після імпорту даних з MS Excel у лівій частині вікна з'явиться список випускників. Попередній "
    "перегляд у центрі вікна показуватиме майбутній додаток виділеного в списку випускника.");
inline const QString Preview =
    QStringLiteral("Попередній перегляд у центрі вікна показує майбутній додаток виділеного в списку випускника.");
inline const QString Print = QStringLiteral(
    "Виведення на принтер здійснюється по одному додатку.\n"
    "Після відправлення на друк поточного додатку виділення автоматично переходить до наступного.");
}  // namespace Hints
