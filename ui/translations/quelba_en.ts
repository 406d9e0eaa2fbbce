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
</TS>
