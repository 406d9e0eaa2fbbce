<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru_RU">
<context>
    <name>ChartActions</name>
    <message>
        <source>Сохранить график…</source>
        <translation>Save chart…</translation>
    </message>
    <message>
        <source>Сохранить график</source>
        <translation>Save chart</translation>
    </message>
    <message>
        <source>Рисунок PNG (*.png);;Рисунок SVG (*.svg)</source>
        <translation>PNG image (*.png);;SVG image (*.svg)</translation>
    </message>
    <message>
        <source>Копировать точки</source>
        <translation>Copy points</translation>
    </message>
    <message>
        <source>Сбросить масштаб</source>
        <translation>Reset zoom</translation>
    </message>
</context>
<context>
    <name>FileSave</name>
    <message>
        <source>Не удалось записать файл %1: %2</source>
        <translation>Cannot write file %1: %2</translation>
    </message>
    <message>
        <source>ошибка записи</source>
        <translation>write error</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Floating point division by zero</source>
        <translation>Floating point division by zero</translation>
    </message>
    <message>
        <source>Invalid floating point operation</source>
        <translation>Invalid floating point operation</translation>
    </message>
    <message>
        <source>Floating point overflow</source>
        <translation>Floating point overflow</translation>
    </message>
    <message>
        <source>Range check error</source>
        <translation>Range check error</translation>
    </message>
    <message>
        <source>Частоты не могут быть больше половины частоты дискретизации</source>
        <translation>Frequencies cannot exceed half the sampling frequency</translation>
    </message>
    <message>
        <source>Нижняя частота не может быть больше верхней</source>
        <translation>The lower frequency cannot exceed the upper one</translation>
    </message>
    <message>
        <source>Пульсации не могут быть больше 99%</source>
        <translation>Ripple cannot exceed 99%</translation>
    </message>
    <message>
        <source>Порядок фильтра должен быть чётным числом от 2 до 40</source>
        <translation>The filter order must be an even number from 2 to 40</translation>
    </message>
    <message>
        <source>Частоты должны быть больше нуля</source>
        <translation>Frequencies must be greater than zero</translation>
    </message>
    <message>
        <source>Пульсации должны быть больше 0%</source>
        <translation>Ripple must be greater than 0%</translation>
    </message>
    <message>
        <source>В листинге больше 20 секций</source>
        <translation>The listing has more than 20 sections</translation>
    </message>
    <message>
        <source>Cannot convert text to Windows-1251</source>
        <translation>Cannot convert text to Windows-1251</translation>
    </message>
    <message>
        <source>Stream write error</source>
        <translation>Stream write error</translation>
    </message>
    <message>
        <source>Unknown exception</source>
        <translation>Unknown exception</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>&apos;%1&apos; is not a valid floating point value</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
    <message>
        <source>Строка %1: больше пяти коэффициентов</source>
        <translation>Line %1: more than five coefficients</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Cannot create file %1</translation>
    </message>
    <message>
        <source>Границы полосы задерживания должны лежать вне полосы пропускания</source>
        <translation>The stop edges must lie outside the pass band</translation>
    </message>
    <message>
        <source>Границы полосы задерживания должны лежать внутри полосы заграждения</source>
        <translation>The stop edges must lie inside the rejected band</translation>
    </message>
    <message>
        <source>Затухание должно быть больше 0 дБ</source>
        <translation>The attenuation must be greater than 0 dB</translation>
    </message>
    <message>
        <source>Нет ни одной секции: экспортировать нечего</source>
        <translation>There is no section: nothing to export</translation>
    </message>
    <message>
        <source>Порядок 40 не обеспечивает затухание %1 дБ на границах полосы задерживания</source>
        <translation>Order 40 does not give an attenuation of %1 dB at the stop edges</translation>
    </message>
    <message>
        <source>Секция %1: коэффициент B0 равен нулю, секция нереализуема</source>
        <translation>Section %1: coefficient B0 is zero, the section cannot be realised</translation>
    </message>
    <message>
        <source>%1: коэффициенты биквадов не помещаются в формат ни при каком допустимом сдвиге postShift</source>
        <translation>%1: the biquad coefficients fit the format with no allowed postShift</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Version 1.0</source>
        <translation>Version 1.0</translation>
    </message>
    <message>
        <source>© Quelba team</source>
        <translation>© Quelba team</translation>
    </message>
</context>
<context>
    <name>TAnalysisWindow</name>
    <message>
        <source>Анализ</source>
        <translation>Analysis</translation>
    </message>
    <message>
        <source>АЧХ, дБ</source>
        <translation>Magnitude, dB</translation>
    </message>
    <message>
        <source>Частота, Гц</source>
        <translation>Frequency, Hz</translation>
    </message>
    <message>
        <source>дБ</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>ФЧХ</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>Фаза, градусы</source>
        <translation>Phase, degrees</translation>
    </message>
    <message>
        <source>Групповая задержка</source>
        <translation>Group delay</translation>
    </message>
    <message>
        <source>Задержка, отсчёты</source>
        <translation>Delay, samples</translation>
    </message>
    <message>
        <source>Полюсы и нули</source>
        <translation>Poles and zeros</translation>
    </message>
    <message>
        <source>Импульсная характеристика</source>
        <translation>Impulse response</translation>
    </message>
    <message>
        <source>Отсчёт</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>Отклик</source>
        <translation>Response</translation>
    </message>
    <message>
        <source>Переходная характеристика</source>
        <translation>Step response</translation>
    </message>
    <message>
        <source>× — полюсы, ○ — нули; число у знака — кратность</source>
        <translation>× poles, ○ zeros; a number by a mark is its multiplicity</translation>
    </message>
    <message>
        <source>Полоса пропускания</source>
        <translation>Pass band</translation>
    </message>
    <message>
        <source>Весь диапазон</source>
        <translation>Whole range</translation>
    </message>
    <message>
        <source>мс</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>вне единичного круга</source>
        <translation>outside the unit circle</translation>
    </message>
    <message>
        <source>на единичной окружности</source>
        <translation>on the unit circle</translation>
    </message>
    <message>
        <source>Неустойчив: полюс секции %1 %2 (радиус %3)</source>
        <translation>Unstable: a pole of section %1 %2 (radius %3)</translation>
    </message>
    <message>
        <source>На грани устойчивости: полюс секции %1 почти на единичной окружности (радиус %2)</source>
        <translation>Marginally stable: a pole of section %1 almost on the unit circle (radius %2)</translation>
    </message>
    <message>
        <source>Устойчив: полюсов нет</source>
        <translation>Stable: no poles</translation>
    </message>
    <message>
        <source>Устойчив: наибольший радиус полюса %1</source>
        <translation>Stable: largest pole radius %1</translation>
    </message>
    <message>
        <source>Нет графика: нажмите «Расчет» или «График»</source>
        <translation>Nothing plotted: press Calculate or Graph</translation>
    </message>
    <message>
        <source>Нет ни одной секции: анализировать нечего</source>
        <translation>There is no section: nothing to analyse</translation>
    </message>
    <message>
        <source>Анализ невозможен: </source>
        <translation>Cannot analyse: </translation>
    </message>
    <message>
        <source>Здесь появится анализ фильтра.
Нажмите «Расчет» или «График» в главном окне.</source>
        <translation>The analysis of the filter appears here.
Press Calculate or Graph in the main window.</translation>
    </message>
    <message>
        <source>Логарифмическая шкала частот</source>
        <translation>Logarithmic frequency axis</translation>
    </message>
</context>
<context>
    <name>TExportDialog</name>
    <message>
        <source>sos (текст)</source>
        <translation>sos (text)</translation>
    </message>
    <message>
        <source>Источник: отредактированный листинг (кнопка «График»)</source>
        <translation>Source: the edited listing (Graph)</translation>
    </message>
    <message>
        <source>Источник: расчёт порядка %1 (кнопка «Расчет»)</source>
        <translation>Source: the design of order %1 (Calculate)</translation>
    </message>
    <message>
        <source>Экспорт коэффициентов</source>
        <translation>Export coefficients</translation>
    </message>
    <message>
        <source>Округление коэффициентов</source>
        <translation>Rounded coefficients</translation>
    </message>
    <message>
        <source>дБ</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>сплошная — коэффициенты double, штриховая — округлённые</source>
        <translation>solid: double coefficients, dashed: rounded</translation>
    </message>
    <message>
        <source>Сохранить…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Таблица CSV</source>
        <translation>CSV table</translation>
    </message>
    <message>
        <source>Программа на Python</source>
        <translation>Python program</translation>
    </message>
    <message>
        <source>Программа MATLAB/Octave</source>
        <translation>MATLAB/Octave program</translation>
    </message>
    <message>
        <source>Заголовок C</source>
        <translation>C header</translation>
    </message>
    <message>
        <source>Исходный текст C</source>
        <translation>C source</translation>
    </message>
    <message>
        <source>Текст</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>%1 (*.%2);;Все файлы (*)</source>
        <translation>%1 (*.%2);;All files (*)</translation>
    </message>
    <message>
        <source>Нечего экспортировать: сначала нажмите «Расчет» или «График»</source>
        <translation>Nothing to export: press Calculate or Graph first</translation>
    </message>
    <message>
        <source>Округление коэффициентов: %1</source>
        <translation>Rounded coefficients: %1</translation>
    </message>
    <message>
        <source>float (одинарная точность)</source>
        <translation>float (single precision)</translation>
    </message>
    <message>
        <source>Сохранить коэффициенты</source>
        <translation>Save coefficients</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Порядок</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Частота среза</source>
        <translation>Cutoff freq.</translation>
    </message>
    <message>
        <source>- нижняя</source>
        <translation>- lower</translation>
    </message>
    <message>
        <source>Частота среза верхняя</source>
        <translation>Upper cutoff frequency</translation>
    </message>
    <message>
        <source>Неравномерность %</source>
        <translation>Ripple %</translation>
    </message>
    <message>
        <source>Частота дискрет.</source>
        <translation>Sampling freq.</translation>
    </message>
    <message>
        <source>Тип</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>ФНЧ</source>
        <translation>LPF</translation>
    </message>
    <message>
        <source>ФВЧ</source>
        <translation>HPF</translation>
    </message>
    <message>
        <source>ПФ</source>
        <translation>BPF</translation>
    </message>
    <message>
        <source>РФ</source>
        <translation>BSF</translation>
    </message>
    <message>
        <source>Апроксимация</source>
        <translation>Approximation</translation>
    </message>
    <message>
        <source>Баттерворта</source>
        <translation>Butterworth</translation>
    </message>
    <message>
        <source>Чебышева </source>
        <translation>Chebyshev</translation>
    </message>
    <message>
        <source>Расчет</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Graph</translation>
    </message>
    <message>
        <source>Шкала</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Lin</source>
        <translation>Lin</translation>
    </message>
    <message>
        <source>Db</source>
        <translation>Db</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Файл справки %1 не найден ни в текущей папке, ни рядом с программой</source>
        <translation>Help file %1 was found neither in the current folder nor beside the program</translation>
    </message>
    <message>
        <source>Анализ…</source>
        <translation>Analysis…</translation>
    </message>
    <message>
        <source>Подбор порядка…</source>
        <translation>Order from a mask…</translation>
    </message>
    <message>
        <source>Экспорт коэффициентов…</source>
        <translation>Export coefficients…</translation>
    </message>
    <message>
        <source>Нечего экспортировать: сначала постройте график кнопкой «Расчет» или «График»</source>
        <translation>Nothing to export: plot a response with Calculate or Graph first</translation>
    </message>
    <message>
        <source>Неустойчив</source>
        <translation>Unstable</translation>
    </message>
</context>
<context>
    <name>THelpViewer</name>
    <message>
        <source>Quelba — справка</source>
        <translation>Quelba — Help</translation>
    </message>
    <message>
        <source>Содержание</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>Назад</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>TOrderDialog</name>
    <message>
        <source>Подбор порядка</source>
        <translation>Order from a mask</translation>
    </message>
    <message>
        <source>Граница задерживания верхняя, Гц</source>
        <translation>Upper stop edge, Hz</translation>
    </message>
    <message>
        <source>Граница задерживания, Гц</source>
        <translation>Stop edge, Hz</translation>
    </message>
    <message>
        <source>Затухание, дБ</source>
        <translation>Attenuation, dB</translation>
    </message>
    <message>
        <source>Подобрать</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ФНЧ</source>
        <translation>LPF</translation>
    </message>
    <message>
        <source>ФВЧ</source>
        <translation>HPF</translation>
    </message>
    <message>
        <source>ПФ</source>
        <translation>BPF</translation>
    </message>
    <message>
        <source>РФ</source>
        <translation>BSF</translation>
    </message>
    <message>
        <source>Чебышева, неравномерность %1 %</source>
        <translation>Chebyshev, ripple %1 %</translation>
    </message>
    <message>
        <source>Баттерворта</source>
        <translation>Butterworth</translation>
    </message>
    <message>
        <source>; частота дискретизации %1 Гц; полоса пропускания </source>
        <translation>; sampling frequency %1 Hz; pass band </translation>
    </message>
    <message>
        <source>%1–%2 Гц</source>
        <translation>%1–%2 Hz</translation>
    </message>
    <message>
        <source>от %1 Гц</source>
        <translation>from %1 Hz</translation>
    </message>
    <message>
        <source>до %1 Гц</source>
        <translation>up to %1 Hz</translation>
    </message>
    <message>
        <source>нижняя</source>
        <translation>lower</translation>
    </message>
    <message>
        <source>Найден порядок %1. OK впишет его в поле «Порядок».</source>
        <translation>Order %1 found. OK puts it into the Order box.</translation>
    </message>
    <message>
        <source>Порядок не найден: </source>
        <translation>No order found: </translation>
    </message>
</context>
</TS>
