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
    <name>FilterKind</name>
    <message>
        <source>Баттерворта</source>
        <translation>Butterworth</translation>
    </message>
    <message>
        <source>Чебышева I рода</source>
        <translation>Chebyshev type I</translation>
    </message>
    <message>
        <source>Чебышева II рода</source>
        <translation>Chebyshev type II</translation>
    </message>
    <message>
        <source>эллиптический</source>
        <translation>elliptic</translation>
    </message>
    <message>
        <source>Бесселя</source>
        <translation>Bessel</translation>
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
        <source>Порядок фильтра должен быть целым числом от 1 до 40</source>
        <translation>The filter order must be a whole number from 1 to 40</translation>
    </message>
    <message>
        <source>Листинг и журнал расчётов хранят секции второго и четвёртого порядка: порядок %1 нечётный, выберите чётный порядок или другую форму вывода</source>
        <translation>The listing and the design log hold second- and fourth-order sections: order %1 is odd; choose an even order or another output form</translation>
    </message>
    <message>
        <source>Порядок 40 не удерживает потери в полосе пропускания в пределах %1 дБ</source>
        <translation>Order 40 does not keep the pass band&apos;s loss within %1 dB</translation>
    </message>
    <message>
        <source>Маску нельзя выдержать в арифметике двойной точности: ни один порядок от 1 до 40 не даёт устойчивого фильтра с конечными значениями</source>
        <translation>The mask cannot be held in double precision: no order from 1 to 40 gives a stable filter with finite values</translation>
    </message>
    <message>
        <source>Сначала выполните расчёт: листингу нужна его частота дискретизации</source>
        <translation>Calculate first: the listing needs its sampling frequency</translation>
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
    <message>
        <source>Cannot create file %1: %2</source>
        <translation>Cannot create file %1: %2</translation>
    </message>
    <message>
        <source>Cannot write file %1: %2</source>
        <translation>Cannot write file %1: %2</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Cannot open file %1</translation>
    </message>
    <message>
        <source>Затухание в полосе задерживания должно быть больше 0 дБ</source>
        <translation>The stop-band attenuation must be greater than 0 dB</translation>
    </message>
    <message>
        <source>Затухание в полосе задерживания должно быть больше пульсаций в полосе пропускания</source>
        <translation>The stop-band attenuation must exceed the pass-band ripple</translation>
    </message>
    <message>
        <source>Переходная полоса эллиптического фильтра этого порядка уже точности вычислений: уменьшите порядок</source>
        <translation>The transition band of an elliptic filter of this order is narrower than the arithmetic&apos;s precision: lower the order</translation>
    </message>
    <message>
        <source>line %1 holds %2 coefficients, but a --type %3 section takes %4; without --type the listing&apos;s own lines give the section degree</source>
        <translation>line %1 holds %2 coefficients, but a --type %3 section takes %4; without --type the listing&apos;s own lines give the section degree</translation>
    </message>
    <message>
        <source>Имя фильтра должно быть идентификатором C: латинские буквы, цифры и знак _, не с цифры и не с _</source>
        <translation>The filter name must be a C identifier: Latin letters, digits and _, not starting with a digit or _</translation>
    </message>
    <message>
        <source>%1: «%2» — не число</source>
        <translation>%1: “%2” is not a number</translation>
    </message>
    <message>
        <source>%1: «%2» — не целое число</source>
        <translation>%1: “%2” is not an integer</translation>
    </message>
    <message>
        <source>Частота дискретизации должна быть больше нуля</source>
        <translation>The sampling frequency must be greater than zero</translation>
    </message>
    <message>
        <source>Строка %1, столбец %2: «%3» — не число</source>
        <translation>Line %1, column %2: “%3” is not a number</translation>
    </message>
    <message>
        <source>Файл проекта не является текстом JSON: ошибка в строке %1, столбце %2</source>
        <translation>The design file is not JSON: error at line %1, column %2</translation>
    </message>
    <message>
        <source>Это не файл проекта Quelba: в нём нет &quot;format&quot;: &quot;quelba-design&quot;</source>
        <translation>This is not a Quelba design file: it has no &quot;format&quot;: &quot;quelba-design&quot;</translation>
    </message>
    <message>
        <source>Файл проекта версии %1 записан более новой версией программы; эта читает версии до %2</source>
        <translation>The design file is of version %1, written by a later version of the program; this one reads versions up to %2</translation>
    </message>
    <message>
        <source>В файле проекта нет значения «%1»</source>
        <translation>The design file has no &quot;%1&quot;</translation>
    </message>
    <message>
        <source>В файле проекта значение «%1» должно иметь тип JSON %2</source>
        <translation>The design file&apos;s &quot;%1&quot; must be a JSON %2</translation>
    </message>
    <message>
        <source>В файле проекта недопустимое значение «%1»: %2</source>
        <translation>The design file&apos;s &quot;%1&quot; has a value this program cannot use: %2</translation>
    </message>
    <message>
        <source>Значение «%1» в файле проекта содержит %2 элементов вместо %3</source>
        <translation>The design file&apos;s &quot;%1&quot; holds %2 values instead of %3</translation>
    </message>
    <message>
        <source>В файле проекта значение «%1» не является конечным числом</source>
        <translation>The design file&apos;s &quot;%1&quot; is not a finite number</translation>
    </message>
    <message>
        <source>В файле проекта %1 секций, а программа принимает не больше %2</source>
        <translation>The design file has %1 sections; this program takes at most %2</translation>
    </message>
    <message>
        <source>Файл проекта противоречив: его биквады расходятся с его нулями, полюсами и усилением (относительная разница %1)</source>
        <translation>The design file disagrees with itself: its biquads differ from its zeros, poles and gain (relative difference %1)</translation>
    </message>
    <message>
        <source>Файл проекта противоречив: «%1» не совпадает с тем, что даёт его запрос</source>
        <translation>The design file disagrees with itself: &quot;%1&quot; is not what its request designs</translation>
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
    <message>
        <source>Источник: %1</source>
        <translation>Source: %1</translation>
    </message>
    <message>
        <source>Границы расчёта: %1 Гц</source>
        <translation>Design edges: %1 Hz</translation>
    </message>
    <message>
        <source>−3 дБ от максимума: %1 Гц</source>
        <translation>−3 dB below the peak: %1 Hz</translation>
    </message>
    <message>
        <source>n = %1   %2</source>
        <translation>n = %1   %2</translation>
    </message>
    <message>
        <source>f = %1 Гц   %2 дБ</source>
        <translation>f = %1 Hz   %2 dB</translation>
    </message>
    <message>
        <source>f = %1 Гц   %2°</source>
        <translation>f = %1 Hz   %2°</translation>
    </message>
    <message>
        <source>f = %1 Гц   %2 отсч. (%3 мс)</source>
        <translation>f = %1 Hz   %2 samples (%3 ms)</translation>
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
        <source>дБ</source>
        <translation>dB</translation>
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
        <source>float (одинарная точность)</source>
        <translation>float (single precision)</translation>
    </message>
    <message>
        <source>Сохранить коэффициенты</source>
        <translation>Save coefficients</translation>
    </message>
    <message>
        <source>Приставка всех имён в коде C: макросов, типов, функций и массивов. Два фильтра с разными именами можно включить в одну программу.</source>
        <translation>The prefix of every name in the C code: macros, types, functions and arrays. Two filters with different names can be included in one program.</translation>
    </message>
    <message>
        <source>Имя в коде C:</source>
        <translation>Name in the C code:</translation>
    </message>
    <message>
        <source>Что арифметика цели делает с фильтром</source>
        <translation>What the target&apos;s arithmetic does to the filter</translation>
    </message>
    <message>
        <source>коэффициенты double</source>
        <translation>double coefficients</translation>
    </message>
    <message>
        <source>округлённые</source>
        <translation>rounded</translation>
    </message>
    <message>
        <source>Что арифметика цели делает с фильтром: %1</source>
        <translation>What the target&apos;s arithmetic does to the filter: %1</translation>
    </message>
    <message>
        <source>Источник: %1</source>
        <translation>Source: %1</translation>
    </message>
    <message>
        <source>Идёт измерение отчёта…</source>
        <translation>Measuring the report…</translation>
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
        <source>Экспорт коэффициентов…</source>
        <translation>Export coefficients…</translation>
    </message>
    <message>
        <source>Нечего экспортировать: сначала постройте график кнопкой «Расчет» или «График»</source>
        <translation>Nothing to export: plot a response with Calculate or Graph first</translation>
    </message>
    <message>
        <source>Сохранить проект…</source>
        <translation>Save project…</translation>
    </message>
    <message>
        <source>Открыть проект…</source>
        <translation>Open project…</translation>
    </message>
    <message>
        <source>Нечего сохранять: сначала постройте график кнопкой «Расчет» или «График»</source>
        <translation>Nothing to save: plot a response with Calculate or Graph first</translation>
    </message>
    <message>
        <source>Сохранить проект</source>
        <translation>Save project</translation>
    </message>
    <message>
        <source>Открыть проект</source>
        <translation>Open project</translation>
    </message>
    <message>
        <source>Проект (*.json)</source>
        <translation>Project (*.json)</translation>
    </message>
    <message>
        <source>Не удалось открыть файл %1: %2</source>
        <translation>Cannot open file %1: %2</translation>
    </message>
    <message>
        <source>Файл %1 не проект: он больше %2 МБ</source>
        <translation>File %1 is not a project: it is larger than %2 MB</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл %1: %2</source>
        <translation>Cannot read file %1: %2</translation>
    </message>
    <message>
        <source>открыт файл %1</source>
        <translation>opened file %1</translation>
    </message>
    <message>
        <source>открыт файл %1: %2, порядок %3, по маске</source>
        <translation>opened file %1: %2, order %3, from a mask</translation>
    </message>
    <message>
        <source>открыт файл %1: %2, порядок %3</source>
        <translation>opened file %1: %2, order %3</translation>
    </message>
    <message>
        <source>Неустойчив</source>
        <translation>Unstable</translation>
    </message>
    <message>
        <source>Проектирование по маске…</source>
        <translation>Design from a mask…</translation>
    </message>
    <message>
        <source>%1, порядок %2, по маске</source>
        <translation>%1, order %2, from a mask</translation>
    </message>
    <message>
        <source>Частота дискретизации</source>
        <translation>Sampling frequency</translation>
    </message>
    <message>
        <source>Неравномерность</source>
        <translation>Ripple</translation>
    </message>
    <message>
        <source>Частота среза нижняя</source>
        <translation>Lower cutoff frequency</translation>
    </message>
    <message>
        <source>Порядок %1 нечётный, а список хранит только чётные порядки.</source>
        <translation>Order %1 is odd, and the listing holds even orders only.</translation>
    </message>
    <message>
        <source>Биквадов в расчёте: %1, а список хранит не более %2 секций.</source>
        <translation>The design has %1 biquads, and the listing holds %2 sections at most.</translation>
    </message>
    <message>
        <source>График, анализ и экспорт содержат весь расчёт.</source>
        <translation>The chart, the analysis and the exports keep the whole design.</translation>
    </message>
    <message>
        <source>Шесть знаков списка, прочитанные обратно, меняют АЧХ до %1 дБ; анализ и экспорт хранят все знаки.</source>
        <translation>Read back, the listing&apos;s six decimals change the magnitude by up to %1 dB; the analysis and the exports keep every digit.</translation>
    </message>
    <message>
        <source>Изменённый список расходится с расчётом до %1 дБ по АЧХ; график, анализ и экспорт — по списку.</source>
        <translation>The edited listing&apos;s magnitude differs from the design&apos;s by up to %1 dB; the chart, the analysis and the exports follow the listing.</translation>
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
    <name>TMaskWindow</name>
    <message>
        <source>полоса пропускания</source>
        <translation>pass band</translation>
    </message>
    <message>
        <source>полоса задерживания</source>
        <translation>stop band</translation>
    </message>
    <message>
        <source>−3 дБ</source>
        <translation>−3 dB</translation>
    </message>
    <message>
        <source>пригоден</source>
        <translation>usable</translation>
    </message>
    <message>
        <source>с предупреждением</source>
        <translation>with a warning</translation>
    </message>
    <message>
        <source>непригоден</source>
        <translation>unusable</translation>
    </message>
    <message>
        <source>Проектирование по маске</source>
        <translation>Design from a mask</translation>
    </message>
    <message>
        <source>дБ</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>Тип фильтра</source>
        <translation>Filter type</translation>
    </message>
    <message>
        <source>Частота дискретизации, Гц</source>
        <translation>Sampling frequency, Hz</translation>
    </message>
    <message>
        <source>Граница полосы пропускания, Гц</source>
        <translation>Pass-band edge, Hz</translation>
    </message>
    <message>
        <source>Верхняя граница полосы пропускания, Гц</source>
        <translation>Upper pass-band edge, Hz</translation>
    </message>
    <message>
        <source>Граница полосы задерживания, Гц</source>
        <translation>Stop-band edge, Hz</translation>
    </message>
    <message>
        <source>Верхняя граница полосы задерживания, Гц</source>
        <translation>Upper stop-band edge, Hz</translation>
    </message>
    <message>
        <source>Неравномерность в полосе пропускания</source>
        <translation>Pass-band ripple</translation>
    </message>
    <message>
        <source>Затухание в полосе задерживания, дБ</source>
        <translation>Stop-band attenuation, dB</translation>
    </message>
    <message>
        <source>Семейство</source>
        <translation>Family</translation>
    </message>
    <message>
        <source>Порядок</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>Биквадов</source>
        <translation>Biquads</translation>
    </message>
    <message>
        <source>Умножений
на отсчёт</source>
        <translation>Multiplies
per sample</translation>
    </message>
    <message>
        <source>Наиб. групповая
задержка, отсч.</source>
        <translation>Largest group
delay, samples</translation>
    </message>
    <message>
        <source>Q15</source>
        <translation>Q15</translation>
    </message>
    <message>
        <source>Границы расчёта</source>
        <translation>Edges designed at</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>порядок 40 не выдерживает маску</source>
        <translation>order 40 does not hold the mask</translation>
    </message>
    <message>
        <source>%1 и %2 Гц (%3)</source>
        <translation>%1 and %2 Hz (%3)</translation>
    </message>
    <message>
        <source>%1 Гц (%2)</source>
        <translation>%1 Hz (%2)</translation>
    </message>
    <message>
        <source>не выдерживает маску: расчёт выходит за пределы чисел double</source>
        <translation>does not hold the mask: the design leaves the range of doubles</translation>
    </message>
    <message>
        <source>не выдерживает маску: нет усиления в полосе пропускания</source>
        <translation>does not hold the mask: no gain in the pass band</translation>
    </message>
    <message>
        <source>не выдерживает маску: фильтр неустойчив</source>
        <translation>does not hold the mask: the filter is unstable</translation>
    </message>
    <message>
        <source>не выдерживает маску: неравномерность %1 дБ больше допустимой %2 дБ</source>
        <translation>does not hold the mask: ripple %1 dB above the %2 dB allowed</translation>
    </message>
    <message>
        <source>не выдерживает маску: затухание %1 дБ меньше требуемого %2 дБ</source>
        <translation>does not hold the mask: attenuation %1 dB below the %2 dB required</translation>
    </message>
    <message>
        <source>Из формы</source>
        <translation>From the form</translation>
    </message>
    <message>
        <source>Взять тип, частоту дискретизации, границы полосы пропускания и неравномерность из главного окна</source>
        <translation>Take the type, the sampling rate, the pass-band edges and the ripple from the main window</translation>
    </message>
    <message>
        <source>маска не задана</source>
        <translation>no mask given</translation>
    </message>
</context>
<context>
    <name>TReportView</name>
    <message>
        <source>неограниченно</source>
        <translation>unbounded</translation>
    </message>
    <message>
        <source>не измерено</source>
        <translation>not measured</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>дБFS</source>
        <translation>dBFS</translation>
    </message>
    <message>
        <source>дБ</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>float (df2T)</source>
        <translation>float (df2T)</translation>
    </message>
    <message>
        <source>float (df1)</source>
        <translation>float (df1)</translation>
    </message>
    <message>
        <source>транспонированная прямая форма II заголовка C во float</source>
        <translation>the header&apos;s transposed direct form II in float</translation>
    </message>
    <message>
        <source>double (форма c)</source>
        <translation>double (the c form)</translation>
    </message>
    <message>
        <source>форму df1 (cmsis-f32-df1)</source>
        <translation>the df1 form (cmsis-f32-df1)</translation>
    </message>
    <message>
        <source>форму df2T (cmsis-f32)</source>
        <translation>the df2T form (cmsis-f32)</translation>
    </message>
    <message>
        <source>пригоден</source>
        <translation>usable</translation>
    </message>
    <message>
        <source>пригоден с предупреждением</source>
        <translation>usable with a warning</translation>
    </message>
    <message>
        <source>непригоден</source>
        <translation>unusable</translation>
    </message>
    <message>
        <source>%1 дБFS СКЗ</source>
        <translation>%1 dBFS RMS</translation>
    </message>
    <message>
        <source>%1 дБFS пик</source>
        <translation>%1 dBFS peak</translation>
    </message>
    <message>
        <source>импульс %1, отсчётов: %2</source>
        <translation>impulse of %1, %2 samples</translation>
    </message>
    <message>
        <source>логарифмический ЛЧМ-сигнал от %1 до %2 Гц, %3, отсчётов: %4</source>
        <translation>logarithmic chirp from %1 Hz to %2 Hz, %3, %4 samples</translation>
    </message>
    <message>
        <source>белый шум, равномерный, %1 (std::mt19937_64, зерно %2), отсчётов: %3, затем нулей: %4</source>
        <translation>white noise, uniform, %1 (std::mt19937_64 seed %2), %3 samples, then %4 zeros</translation>
    </message>
    <message>
        <source>звено %1 НЕУСТОЙЧИВО в %2: полюс лежит точно на единичной окружности и не затухает</source>
        <translation>stage %1 is UNSTABLE in %2: a pole lies exactly on the unit circle, so it never decays</translation>
    </message>
    <message>
        <source>звено %1 НЕУСТОЙЧИВО в %2: полюс лежит вне единичного круга</source>
        <translation>stage %1 is UNSTABLE in %2: a pole lies outside the unit circle</translation>
    </message>
    <message>
        <source>числитель звена %1 округляется до нуля: в %2 фильтр выдаёт тишину</source>
        <translation>the numerators of stage %1 round to zero: the filter outputs silence in %2</translation>
    </message>
    <message>
        <source>выход выходит за пределы float (отсчётов: %1)</source>
        <translation>the output leaves float&apos;s range in %1 samples of the test signals</translation>
    </message>
    <message>
        <source>ошибка арифметики не меньше самого сигнала (отношение сигнал/ошибка на шуме %1)</source>
        <translation>the arithmetic&apos;s error is as large as the signal (signal-to-error ratio %1 on the noise)</translation>
    </message>
    <message>
        <source>округление в %1 поднимает ошибку на %2 выше сигнала</source>
        <translation>%1 rounding puts the error %2 above the signal</translation>
    </message>
    <message>
        <source>округление в %1 оставляет ошибку всего на %2 ниже сигнала</source>
        <translation>%1 rounding leaves the error only %2 below the signal</translation>
    </message>
    <message>
        <source>округление float в рекурсии поднимает ошибку на %1 выше сигнала</source>
        <translation>float rounding in the recursion puts the error %1 above the signal</translation>
    </message>
    <message>
        <source>округление float в рекурсии оставляет ошибку всего на %1 ниже сигнала</source>
        <translation>float rounding in the recursion leaves the error only %1 below the signal</translation>
    </message>
    <message>
        <source>: используйте %1</source>
        <translation>: use %1</translation>
    </message>
    <message>
        <source> или %1</source>
        <translation>, or %1</translation>
    </message>
    <message>
        <source>после снятия входа остаётся предельный цикл %1 МЗР</source>
        <translation>a limit cycle of %1 LSB remains after the input stops</translation>
    </message>
    <message>
        <source>аккумулятор или выход переполняется с переходом через знак на сигналах, где выход расчёта сам превышает полную шкалу (отсчётов: %1): держите вход дальше от полной шкалы</source>
        <translation>an accumulator or the output wraps around in %1 samples of the test signals on which the design&apos;s own output exceeds full scale: keep the input further below full scale</translation>
    </message>
    <message>
        <source>аккумулятор или выход переполняется с переходом через знак на сигналах, где выход расчёта остаётся в пределах полной шкалы (отсчётов: %1)</source>
        <translation>an accumulator or the output wraps around in %1 samples of the test signals on which the design&apos;s own output stays within full scale</translation>
    </message>
    <message>
        <source>наибольшее усиление; показывает предел входа и не входит в цифры</source>
        <translation>the largest gain; it finds the input limit and is not in the figures</translation>
    </message>
    <message>
        <source>центр полосы пропускания</source>
        <translation>the pass band&apos;s centre</translation>
    </message>
    <message>
        <source>частота наибольшего отклонения АЧХ</source>
        <translation>where the magnitude deviates most</translation>
    </message>
    <message>
        <source>синус %1 Гц (%2), %3, отсчётов: %4</source>
        <translation>sine at %1 Hz (%2), %3, %4 samples</translation>
    </message>
    <message>
        <source>выход насыщается на сигналах, где выход расчёта сам превышает полную шкалу (отсчётов: %1): держите вход дальше от полной шкалы</source>
        <translation>the output saturates in %1 samples of the test signals on which the design&apos;s own output exceeds full scale: keep the input further below full scale</translation>
    </message>
    <message>
        <source>выход насыщается на сигналах, где выход расчёта остаётся в пределах полной шкалы (отсчётов: %1)</source>
        <translation>the output saturates in %1 samples of the test signals on which the design&apos;s own output stays within full scale</translation>
    </message>
    <message>
        <source>выход не затих за отведённое число нулей: в конце до %1 МЗР</source>
        <translation>the output has not settled within the limit cycle&apos;s budget of zeros: up to %1 LSB at its end</translation>
    </message>
    <message>
        <source>усиление в полосе пропускания на синусе %2 Гц отличается на %1</source>
        <translation>the pass-band gain on the sine is off by %1 at %2 Hz</translation>
    </message>
    <message>
        <source>АЧХ округлённых коэффициентов падает до нуля (или неограниченна) в полосе пропускания, на %1 Гц</source>
        <translation>the rounded coefficients&apos; magnitude falls to zero (or leaves every bound) in the pass band, at %1 Hz</translation>
    </message>
    <message>
        <source>АЧХ округлённых коэффициентов отклоняется на %1 дБ в полосе пропускания (на %2 Гц)</source>
        <translation>the rounded coefficients&apos; magnitude deviates by %1 dB in the pass band (at %2 Hz)</translation>
    </message>
    <message>
        <source>ошибку нельзя ограничить: отсчётов тестовых сигналов, не являющихся конечным числом на этой частоте дискретизации: %1</source>
        <translation>the error cannot be bounded: %1 samples of the test signals are no finite number at this rate</translation>
    </message>
    <message>
        <source>ошибку нельзя ограничить: разница с расчётом в double не конечна</source>
        <translation>the error cannot be bounded: the difference from the double design is not finite</translation>
    </message>
    <message>
        <source>не определён: выход не затих за отведённое число нулей, в конце до %1 МЗР</source>
        <translation>undetermined: the output has not settled within the budget of zeros, up to %1 LSB at its end</translation>
    </message>
    <message>
        <source>на синусе в полосе пропускания выход молчит</source>
        <translation>the output is silent on the pass-band sine</translation>
    </message>
    <message>
        <source>усиление в полосе пропускания отличается на %1</source>
        <translation>the pass-band gain is off by %1</translation>
    </message>
    <message>
        <source>Вердикт: пригоден</source>
        <translation>Verdict: usable</translation>
    </message>
    <message>
        <source>Вердикт: пригоден с предупреждением: %1</source>
        <translation>Verdict: usable with a warning: %1</translation>
    </message>
    <message>
        <source>Вердикт: непригоден: %1</source>
        <translation>Verdict: unusable: %1</translation>
    </message>
    <message>
        <source>Кроме того:</source>
        <translation>Also:</translation>
    </message>
    <message>
        <source>по возрастанию</source>
        <translation>ascending</translation>
    </message>
    <message>
        <source>по убыванию</source>
        <translation>descending</translation>
    </message>
    <message>
        <source>Измерено в %1 (%2, postShift %3, звенья %4 радиуса полюсов) на тестовых сигналах ниже, в сравнении с расчётом в double на том же входе:</source>
        <translation>Measured in %1 (%2, postShift %3, sections in %4 pole radius) on the test signals below, against the double-precision design on the same input:</translation>
    </message>
    <message>
        <source>Измерено в %1 (%2, звенья %3 радиуса полюсов) на тестовых сигналах ниже, в сравнении с расчётом в double на том же входе:</source>
        <translation>Measured in %1 (%2, sections in %3 pole radius) on the test signals below, against the double-precision design on the same input:</translation>
    </message>
    <message>
        <source>ошибка: наибольшая %1, среднеквадратичная %2 (худший сигнал); отношение сигнал/ошибка на шуме %3</source>
        <translation>error: largest %1, RMS %2 (the worst signal); signal-to-error ratio on the noise %3</translation>
    </message>
    <message>
        <source>отсчётов с насыщением, переполнением или выходом за пределы: %1</source>
        <translation>samples that saturated, wrapped or overflowed: %1</translation>
    </message>
    <message>
        <source>не измерена (выход расчёта там молчит)</source>
        <translation>not measured (the design&apos;s own output is silent there)</translation>
    </message>
    <message>
        <source>выход цели молчит</source>
        <translation>the target&apos;s output is silent</translation>
    </message>
    <message>
        <source>ошибка усиления в полосе пропускания на синусе: %1</source>
        <translation>pass-band gain error on the sine: %1</translation>
    </message>
    <message>
        <source>не измерен (расчёт в double не затух ниже половины МЗР к концу нулей)</source>
        <translation>not measured (the double design has not decayed below half an LSB by the end of the zeros)</translation>
    </message>
    <message>
        <source>%1 МЗР (выход не затухает до нуля)</source>
        <translation>%1 LSB (the output does not settle to zero)</translation>
    </message>
    <message>
        <source>нет (выход затухает до нуля)</source>
        <translation>none (the output settles to zero)</translation>
    </message>
    <message>
        <source>предельный цикл после шума: %1</source>
        <translation>limit cycle after the noise: %1</translation>
    </message>
    <message>
        <source>устойчиво</source>
        <translation>stable</translation>
    </message>
    <message>
        <source>НЕУСТОЙЧИВО (полюс на единичной окружности)</source>
        <translation>UNSTABLE (a pole on the unit circle)</translation>
    </message>
    <message>
        <source>НЕУСТОЙЧИВО</source>
        <translation>UNSTABLE</translation>
    </message>
    <message>
        <source> (точная проверка на целых)</source>
        <translation> (exact test on the integers)</translation>
    </message>
    <message>
        <source> (точная проверка на числах float)</source>
        <translation> (exact test on the floats)</translation>
    </message>
    <message>
        <source>звено %1: %2, наибольший радиус полюса %3</source>
        <translation>stage %1: %2, largest pole radius %3</translation>
    </message>
    <message>
        <source>; числитель округляется до нуля</source>
        <translation>; its numerator rounds to zero</translation>
    </message>
    <message>
        <source>каскад устойчив</source>
        <translation>the cascade is stable</translation>
    </message>
    <message>
        <source>каскад неустойчив</source>
        <translation>the cascade is not stable</translation>
    </message>
    <message>
        <source>наибольшее отклонение АЧХ от расчёта в double: %1 дБ (точки выше −60 дБ)</source>
        <translation>largest deviation of the magnitude from the double-precision cascade: %1 dB (sweep points above -60 dB)</translation>
    </message>
    <message>
        <source>граница ошибки усечения: выход отличается от тех же коэффициентов в точной арифметике не более чем на %1 полной шкалы, пока нет насыщения (суммы l1 по %2 отсчётам с доказанным остатком меньше 1e-6, затем плюс 1 %)</source>
        <translation>truncation bound: the output stays within %1 of full scale of these coefficients in exact arithmetic while nothing saturates (l1 sums over %2 samples, each with its tail proven below 1e-6 of it, added; then enlarged by 1 %)</translation>
    </message>
    <message>
        <source>граница ошибки усечения не доказана; оценка снизу — %1 полной шкалы (суммы l1 по %2 отсчётам)</source>
        <translation>truncation bound: not proven; a lower estimate is %1 of full scale (l1 sums over %2 samples)</translation>
    </message>
    <message>
        <source>граница ошибки усечения не вычислялась (звено неустойчиво)</source>
        <translation>truncation bound: not computed (a stage is not stable)</translation>
    </message>
    <message>
        <source>%1 невозможен</source>
        <translation>%1 cannot be made</translation>
    </message>
    <message>
        <source>%1: %2, %3</source>
        <translation>%1: %2, %3</translation>
    </message>
    <message>
        <source>порядок звеньев: взят %1 (отношение сигнал/ошибка на шуме %2); %3</source>
        <translation>choice of section order: %1 taken (signal-to-error ratio on the noise %2); %3</translation>
    </message>
    <message>
        <source>форма: взята %1 (отношение сигнал/ошибка на шуме %2); %3</source>
        <translation>choice of form: %1 taken (signal-to-error ratio on the noise %2); %3</translation>
    </message>
    <message>
        <source>Тестовые сигналы (полная шкала — 1, наибольшее значение формата; на 12 дБ ниже, чем для других форм: биквад Q31 требует вход в пределах ±0,25):</source>
        <translation>Test signals (full scale is 1, the format&apos;s largest value; 12 dB lower than for the other forms: the Q31 biquad wants its input within +-0.25):</translation>
    </message>
    <message>
        <source>Тестовые сигналы (полная шкала — 1, наибольшее значение формата):</source>
        <translation>Test signals (full scale is 1, the format&apos;s largest value):</translation>
    </message>
    <message>
        <source>Тестовые сигналы (полная шкала — 1):</source>
        <translation>Test signals (full scale is 1):</translation>
    </message>
    <message>
        <source>вход: держите его ниже %1 для любого сигнала (тогда выход ни одного звена не достигнет полной шкалы; суммы l1 всех частичных каскадов по %2 отсчётам), ниже %3 для синуса (наибольшее усиление — на %4 Гц)</source>
        <translation>input: keep it below %1 for any signal (no stage&apos;s output can then reach full scale; l1 sums of every partial cascade over %2 samples), below %3 for a sine (the largest gain, at %4 Hz)</translation>
    </message>
    <message>
        <source>вход: держите его ниже %1 для любого сигнала (тогда выход ни одного звена не достигнет полной шкалы; суммы l1 всех частичных каскадов по %2 отсчётам, не затухли: это оценка), ниже %3 для синуса (наибольшее усиление — на %4 Гц)</source>
        <translation>input: keep it below %1 for any signal (no stage&apos;s output can then reach full scale; l1 sums of every partial cascade over %2 samples, not decayed: an estimate), below %3 for a sine (the largest gain, at %4 Hz)</translation>
    </message>
    <message>
        <source>; синус 0 дБFS там переполняется (отсчётов: %1)</source>
        <translation>; a 0 dBFS sine there overflows in %1 samples</translation>
    </message>
    <message>
        <source>; синус 0 дБFS там не переполняется</source>
        <translation>; a 0 dBFS sine there does not overflow</translation>
    </message>
</context>
</TS>
