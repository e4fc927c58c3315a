#include "cli/CliHelp.h"

namespace {

constexpr const char* kToolHelp = R"(kesto-cli — телефонный справочник из командной строки

  kesto-cli search [параметры]   найти записи по шести условиям
  kesto-cli dump [параметры]     вывести все записи со всеми полями
  kesto-cli check [--data КАТАЛОГ]  проверить файлы справочника
  kesto-cli sample --out КАТАЛОГ [--seed N]  записать пример справочника

Справочник — файлы test.TTT и UUUU.str в каталоге --data (по умолчанию текущий).
Подробнее: kesto-cli КОМАНДА --help.
Код выхода: 0 — найдено (или выполнено), 1 — ничего не найдено, 2 — ошибка.
)";

constexpr const char* kSearchHelp = R"(kesto-cli search [параметры]

Находит записи, отвечающие всем условиям, и выводит их в порядке файла.
Условие, которое не задано, — «*», ему отвечает любая запись.

  --phone ТЕКСТ       телефон
  --name ТЕКСТ        Ф.И.О. или название
  --street ТЕКСТ      улица: название целиком, байт в байт
  --house ТЕКСТ       дом
  --building ТЕКСТ    корпус
  --apartment ТЕКСТ   квартира (запись без квартиры — «0»)
  --exact             точное совпадение; без него ищется похожее (текст
                      условия где угодно в поле)
  --ignore-case       не различать прописные и строчные буквы
  --yo                не различать ё и е
  --data КАТАЛОГ      где лежат test.TTT и UUUU.str (по умолчанию текущий)
  --format ФОРМАТ     tsv (по умолчанию), csv или json
  --encoding КОДИРОВКА  utf-8 (по умолчанию) или cp1251: кодировка вывода,
                      а вне Windows и аргументов

tsv: номер записи, Ф.И.О./название, телефон, адрес через табуляцию;
табуляция, перевод строки, возврат каретки и \ в тексте пишутся как \t, \n, \r, \\.
Код выхода: 0 — найдено, 1 — ничего не найдено, 2 — ошибка.
)";

constexpr const char* kDumpHelp = R"(kesto-cli dump [--data КАТАЛОГ] [--format tsv|csv|json] [--encoding utf-8|cp1251]

Выводит все 27135 записей со всеми полями, в порядке файла. tsv: номер записи,
номер улицы, улица, дом, литера, корпус, квартира, телефон, Ф.И.О./название, адрес.
Код выхода: 0 — выведено, 2 — ошибка.
)";

constexpr const char* kCheckHelp = R"(kesto-cli check [--data КАТАЛОГ] [--encoding utf-8|cp1251]

Загружает test.TTT и UUUU.str и сообщает, сколько прочитано записей и улиц,
сколько лишних байтов в конце файлов, сколько текстов записано в UTF-16
и у скольких записей номер улицы вне таблицы улиц.
Код выхода: 0 — оба файла прочитаны целиком, 2 — нет.
)";

constexpr const char* kSampleHelp = R"(kesto-cli sample --out КАТАЛОГ [--seed N]

Записывает в КАТАЛОГ (создаёт его) пример справочника: test.TTT и UUUU.str.
Одно и то же N даёт одни и те же файлы на любой системе; по умолчанию N = 1.
Код выхода: 0 — записано, 2 — ошибка.
)";

}  // namespace

std::string HelpText(CliCommand command)
{
    switch (command) {
    case CliCommand::search: return kSearchHelp;
    case CliCommand::dump: return kDumpHelp;
    case CliCommand::check: return kCheckHelp;
    case CliCommand::sample: return kSampleHelp;
    case CliCommand::none: break;
    }
    return kToolHelp;
}
