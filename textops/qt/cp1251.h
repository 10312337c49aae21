// The boundary between the Unicode text of the window's fields and the
// Windows-1251 bytes that the text operations work on.
#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

// Each character as its Windows-1251 byte; a character that Windows-1251
// cannot hold becomes one '?'.
std::string ToWin1251(QStringView text);

// Each byte as the Windows-1251 character it stands for. Byte 98 hex, which
// has no character, stands for U+0098 both ways.
QString FromWin1251(std::string_view bytes);
