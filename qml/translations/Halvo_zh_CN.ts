<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Wenlo::Vek3::UI::Application</name>
    <message>
        <source>Vintage Cars Training</source>
        <translation>老爷车训练</translation>
    </message>
</context>
<context>
    <name>Wenlo::Vek3::UI::Utils</name>
    <message>
        <source>Number %u not assigned  !</source>
        <translation>号码 %u 未分配  !</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>A new release is available: %2 (this is %1)</source>
        <translation>有新版本可用：%2（当前版本 %1）</translation>
    </message>
</context>
</TS>
