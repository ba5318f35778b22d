<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>DesktopHotKeys</name>
    <message>
        <source>显示或隐藏 Notelark窗口</source>
        <translation>Show or hide the Notelark window</translation>
    </message>
</context>
<context>
    <name>EOutOfMemory</name>
    <message>
        <source>内存不足。</source>
        <translation>Out of memory.</translation>
    </message>
</context>
<context>
    <name>Expr</name>
    <message>
        <source>整数除以零。</source>
        <translation>Integer division by zero.</translation>
    </message>
    <message>
        <source>浮点数除以零。</source>
        <translation>Floating-point division by zero.</translation>
    </message>
    <message>
        <source>无效的浮点运算。</source>
        <translation>Invalid floating-point operation.</translation>
    </message>
    <message>
        <source>浮点运算溢出。</source>
        <translation>Floating-point overflow.</translation>
    </message>
    <message>
        <source>表达式中出现不正确的字符 &apos;%s&apos;。</source>
        <translation>Invalid character &apos;%s&apos; in the expression.</translation>
    </message>
    <message>
        <source>字符串缺少终结符。</source>
        <translation>Unterminated string.</translation>
    </message>
    <message>
        <source>表达式的末尾语法错误。</source>
        <translation>Syntax error at the end of the expression.</translation>
    </message>
    <message>
        <source>此处 &quot;%s&quot; 应为 &apos;(&apos;。</source>
        <translation>&apos;(&apos; expected at &quot;%s&quot;.</translation>
    </message>
    <message>
        <source>此处 &quot;%s&quot; 应为 &apos;)&apos;。</source>
        <translation>&apos;)&apos; expected at &quot;%s&quot;.</translation>
    </message>
    <message>
        <source>此处 &quot;%s&quot; 应为 &apos;)&apos; 或 &apos;,&apos;。</source>
        <translation>&apos;)&apos; or &apos;,&apos; expected at &quot;%s&quot;.</translation>
    </message>
    <message>
        <source>此处 %s 有语法错误。</source>
        <translation>Syntax error at %s.</translation>
    </message>
    <message>
        <source>类型不匹配。</source>
        <translation>Type mismatch.</translation>
    </message>
    <message>
        <source>函数参数个数错误。</source>
        <translation>Wrong number of arguments.</translation>
    </message>
    <message>
        <source>表达式过于复杂。</source>
        <translation>The expression is too complex.</translation>
    </message>
    <message>
        <source>&apos;%s&apos; 不是有效的浮点数。</source>
        <translation>&apos;%s&apos; is not a valid floating-point number.</translation>
    </message>
    <message>
        <source>表达式错误: %s</source>
        <translation>Expression error: %s</translation>
    </message>
</context>
<context>
    <name>HotKeyState</name>
    <message>
        <source>热键未生效：可在桌面设置中添加运行 notelark 的快捷键来显示窗口。</source>
        <translation>The hot key is not active: add a shortcut that runs notelark in the desktop settings to show the window.</translation>
    </message>
    <message>
        <source>热键已生效：桌面设置的按键为 %1。</source>
        <translation>The hot key is active: the desktop settings give it %1.</translation>
    </message>
    <message>
        <source>热键已生效。</source>
        <translation>The hot key is active.</translation>
    </message>
</context>
<context>
    <name>LoadedText</name>
    <message>
        <source>文件不存在。</source>
        <translation>The file does not exist.</translation>
    </message>
    <message>
        <source>没有读取它的权限。</source>
        <translation>There is no permission to read it.</translation>
    </message>
    <message>
        <source>符号链接太多或指向自身。</source>
        <translation>Too many symbolic links, or a link to itself.</translation>
    </message>
    <message>
        <source>它不是普通文件，而是文件夹、设备或管道。</source>
        <translation>It is not a regular file but a folder, a device or a pipe.</translation>
    </message>
    <message>
        <source>文件太大，超过 %1 MB。</source>
        <translation>The file is larger than %1 MB.</translation>
    </message>
    <message>
        <source>无法读取文件“%1”</source>
        <translation>Cannot read the file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>无法打开文件“%1”</source>
        <translation>Cannot open the file &quot;%1&quot;</translation>
    </message>
    <message>
        <source>。</source>
        <translation>.</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>
系统信息：%1</source>
        <translation>
System message: %1</translation>
    </message>
</context>
<context>
    <name>PageRestore</name>
    <message>
        <source>回收站中没有可以恢复的页面。</source>
        <translation>There is no page in the trash to restore.</translation>
    </message>
</context>
<context>
    <name>RescueFile</name>
    <message>
        <source>“%1”</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>notelark: 页面未能写入 Data 文件夹，也没有任何文件夹能存放救援文件（%1）。页面的文字如下：
</source>
        <translation>notelark: pages could not be written to the Data folder, and no folder could hold a rescue file (%1). The text of the pages follows:
</translation>
    </message>
</context>
<context>
    <name>StartupNotices</name>
    <message>
        <source>上次结束时有页面未能写入 Data 文件夹，它们的文字保存在：

%1

请打开这些文件，把需要的内容复制回页面。</source>
        <translation>When Notelark last ended, some pages could not be written to the Data folder. Their text was saved in:

%1

Open these files and copy what you need back into your pages.</translation>
    </message>
    <message>
        <source>上次结束时有页面既未能写入 Data 文件夹，也没有任何文件夹能存放救援文件（时间和页面：%1）。

它们的文字只输出到了标准错误输出（stderr），可能还在桌面会话的日志中。</source>
        <translation>When Notelark last ended, some pages could be written neither to the Data folder nor to a rescue file in any folder (time and pages: %1).

Their text went only to the standard error output (stderr); it may still be in the log of the desktop session.</translation>
    </message>
    <message>
        <source>原来的文件没有改动。</source>
        <translation>The original file was not changed.</translation>
    </message>
    <message>
        <source>原来的文件已保存为：
%1</source>
        <translation>The original file was kept as:
%1</translation>
    </message>
    <message>
        <source>无法从设置文件 %1 中读出任何设置，现在使用的是默认设置。

%2</source>
        <translation>No settings could be read from the settings file %1; the default settings are in use.

%2</translation>
    </message>
    <message>
        <source>无法连接到图形显示（DISPLAY=%1）。Notelark 需要在桌面会话中运行。</source>
        <translation>Cannot connect to the display (DISPLAY=%1). Notelark needs to run in a desktop session.</translation>
    </message>
    <message>
        <source>未设置</source>
        <translation>not set</translation>
    </message>
    <message>
        <source>无法保存设置文件 %1：
%2

本次运行中对设置的更改不会被保存。</source>
        <translation>Cannot save the settings file %1:
%2

Changes to the settings during this run will not be kept.</translation>
    </message>
    <message>
        <source>另一个 Notelark 正在使用文件夹“%1”（它可能仍在启动，或运行在另一个桌面会话中），无法把这次启动交给它。为了不覆盖它的笔记，本次启动已结束，没有改动任何文件。</source>
        <translation>Another Notelark is using the folder &quot;%1&quot; (it may still be starting, or run in another desktop session), and this start could not be handed over to it. So as not to overwrite its notes, this start has ended without changing any file.</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>版权所有 © Notelark 项目的开发者</source>
        <translation>Copyright © the Notelark developers</translation>
    </message>
    <message>
        <source>发布日期:  </source>
        <translation>Released:  </translation>
    </message>
    <message>
        <source>邮件:</source>
        <translation>Mail:</translation>
    </message>
    <message>
        <source>主页:</source>
        <translation>Web:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TCommandLine</name>
    <message>
        <source>不认识的选项：%1</source>
        <translation>Unknown option: %1</translation>
    </message>
    <message>
        <source>--new-page 需要页的标题。</source>
        <translation>--new-page needs a page title.</translation>
    </message>
    <message>
        <source>--show 只接受一个页标题。</source>
        <translation>--show takes only one page title.</translation>
    </message>
    <message>
        <source>无法启动 Notelark。</source>
        <translation>Cannot start Notelark.</translation>
    </message>
    <message>
        <source>Notelark 没有在 %1 秒内启动。</source>
        <translation>Notelark did not start within %1 seconds.</translation>
    </message>
    <message>
        <source>Notelark 没有回答，不知道命令是否完成。</source>
        <translation>Notelark did not answer; the command may or may not have been carried out.</translation>
    </message>
    <message>
        <source>用法：notelark [选项]
  （不带选项）            打开 Notelark；/min 启动时不显示窗口
  --append [标题] [文字]  把文字（没有时读标准输入）加到该页末尾；
                          没有这个标题的页就新建一页，不给标题则加到选中的页
  --new-page 标题 [文字]  用文字（没有时读标准输入）新建一页
  --show [标题]           显示窗口并选中该页
  --help                  显示这段说明
  --version               显示版本
退出码：0 成功，1 失败，2 参数错误。
</source>
        <translation>Usage: notelark [option]
  (no option)             open Notelark; /min starts without showing the window
  --append [TITLE] [TEXT] add the text (standard input when none) to the end of that
                          page; a new page when no page has that title, the selected
                          page when no title is given
  --new-page TITLE [TEXT] make a new page of the text (standard input when none)
  --show [TITLE]          show the window with that page selected
  --help                  show this help
  --version               show the version
Exit codes: 0 success, 1 failure, 2 wrong arguments.
</translation>
    </message>
    <message>
        <source>用 --help 查看用法。
</source>
        <translation>See --help for the usage.
</translation>
    </message>
    <message>
        <source>标准输入读不出来，或者超过了 %1 MB。
</source>
        <translation>Standard input cannot be read, or it is larger than %1 MB.
</translation>
    </message>
</context>
<context>
    <name>TConfigForm</name>
    <message>
        <source>常规选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>界面语言:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>下次启动时生效</source>
        <translation>(after restart)</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>常规</source>
        <translation>General</translation>
    </message>
    <message>
        <source>系统启动时自动运行</source>
        <translation>Run when the system starts</translation>
    </message>
    <message>
        <source>点击主窗口的关闭按钮时最小化</source>
        <translation>Close button minimizes the window</translation>
    </message>
    <message>
        <source>双击页面标题时</source>
        <translation>Double-click on a page title</translation>
    </message>
    <message>
        <source>无动作</source>
        <translation>Nothing</translation>
    </message>
    <message>
        <source>删除页面</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>修改标题</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>页面历史</source>
        <translation>Page history</translation>
    </message>
    <message>
        <source>记录页面历史</source>
        <translation>Keep history</translation>
    </message>
    <message>
        <source>上限(MB):</source>
        <translation>Max (MB):</translation>
    </message>
    <message>
        <source>热键</source>
        <translation>Hot Key</translation>
    </message>
    <message>
        <source>显示/隐藏主窗口 热键</source>
        <translation>Show/hide main window hot key</translation>
    </message>
    <message>
        <source>基本键:</source>
        <translation>Key:</translation>
    </message>
    <message>
        <source>组合键:</source>
        <translation>With:</translation>
    </message>
    <message>
        <source>插入文本</source>
        <translation>Insert Text</translation>
    </message>
    <message>
        <source>分隔行:</source>
        <translation>Separator line:</translation>
    </message>
    <message>
        <source>日期时间:</source>
        <translation>Date and time:</translation>
    </message>
    <message>
        <source>日期时间分隔行:</source>
        <translation>Separator with date and time:</translation>
    </message>
    <message>
        <source>自定义:</source>
        <translation>Custom:</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>请输入自定义文本:</source>
        <translation>Enter the custom text:</translation>
    </message>
    <message>
        <source>确实删除吗？</source>
        <translation>Delete this text?</translation>
    </message>
</context>
<context>
    <name>TCustomInputForm</name>
    <message>
        <source>输入</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TDataManager</name>
    <message>
        <source>文件“%1”大于 %2 MB，没有作为页面载入；文件保持原样。</source>
        <translation>The file &quot;%1&quot; is larger than %2 MB and was not loaded as a page; the file is left as it is.</translation>
    </message>
</context>
<context>
    <name>TFindAllDialog</name>
    <message>
        <source>%1，第 %2 行，%3</source>
        <translation>%1, line %2, %3</translation>
    </message>
    <message>
        <source>在所有页面中查找</source>
        <translation>Find in All Pages</translation>
    </message>
    <message>
        <source>查找内容(&amp;N):</source>
        <translation>Fi&amp;nd what:</translation>
    </message>
    <message>
        <source>区分大小写</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>页面</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>行</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>匹配太多，只显示前 %1 个。请输入更长的查找内容。</source>
        <translation>Too many matches: only the first %1 are shown. Type a longer search text.</translation>
    </message>
    <message>
        <source>找不到“%1”</source>
        <translation>Cannot find &quot;%1&quot;</translation>
    </message>
    <message>
        <source>找到 %1 处。</source>
        <translation>Matches: %1.</translation>
    </message>
</context>
<context>
    <name>TFindDialog</name>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>向上(&amp;U)</source>
        <translation>&amp;Up</translation>
    </message>
    <message>
        <source>向下(&amp;D)</source>
        <translation>&amp;Down</translation>
    </message>
</context>
<context>
    <name>TFontForm</name>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>颜色(&amp;C)...</source>
        <translation>&amp;Color...</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Color</translation>
    </message>
</context>
<context>
    <name>THistoryForm</name>
    <message>
        <source>今天 </source>
        <translation>Today </translation>
    </message>
    <message>
        <source>昨天 </source>
        <translation>Yesterday </translation>
    </message>
    <message>
        <source>页面历史 - %1</source>
        <translation>Page History - %1</translation>
    </message>
    <message>
        <source>页面版本(&amp;V)</source>
        <translation>&amp;Versions</translation>
    </message>
    <message>
        <source>已删除的页面</source>
        <translation>Deleted Pages</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>恢复此版本(&amp;R)</source>
        <translation>&amp;Restore This Version</translation>
    </message>
    <message>
        <source>作为新页面打开(&amp;N)</source>
        <translation>Open as &amp;New Page</translation>
    </message>
    <message>
        <source>复制(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>恢复为页面(&amp;B)</source>
        <translation>&amp;Bring Back as Page</translation>
    </message>
    <message>
        <source>%1    %2 字</source>
        <translation>%1    %2 characters</translation>
    </message>
    <message>
        <source>这个页面还没有记录的版本。</source>
        <translation>No versions of this page have been recorded yet.</translation>
    </message>
    <message>
        <source>最近 %1 天内没有删除的页面。</source>
        <translation>No pages were deleted in the last %1 days.</translation>
    </message>
    <message>
        <source>页面历史已关闭。可以在“设置”中打开它。</source>
        <translation>Page history is off. You can turn it on in Settings.</translation>
    </message>
</context>
<context>
    <name>THotKeyEdit</name>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>TInstanceChannel</name>
    <message>
        <source>命令格式不对，没有执行。</source>
        <translation>The command was malformed and was not carried out.</translation>
    </message>
    <message>
        <source>程序还没有准备好，请稍后再试。</source>
        <translation>The program is not ready yet; please try again later.</translation>
    </message>
</context>
<context>
    <name>TMainEditing</name>
    <message>
        <source>找不到“%1”</source>
        <translation>Cannot find &quot;%1&quot;</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>文本文件(*.txt);;所有文件(*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>%1 已存在。
要替换它吗？</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>“%1”</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>下列页面无法保存，Notelark 没有退出：
%1

%2</source>
        <translation>These pages could not be saved, so Notelark has not quit:
%1

%2</translation>
    </message>
    <message>
        <source>无法打开软件说明“%1”：没有可以打开文本文件的程序。</source>
        <translation>Cannot open the readme &quot;%1&quot;: there is no program to open text files.</translation>
    </message>
    <message>
        <source>找不到软件说明“%1”。</source>
        <translation>The readme &quot;%1&quot; was not found.</translation>
    </message>
    <message>
        <source>从文件载入(&amp;L)</source>
        <translation>&amp;Load from File...</translation>
    </message>
    <message>
        <source>另存到文件(&amp;S)</source>
        <translation>&amp;Save to File...</translation>
    </message>
    <message>
        <source>打印(&amp;P)</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>隐藏(&amp;H)</source>
        <translation>&amp;Hide</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>撤销(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>剪切(&amp;X)</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>复制(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>粘贴(&amp;P)</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>全选(&amp;A)</source>
        <translation>Select &amp;All</translation>
    </message>
    <message>
        <source>查找(&amp;F)...</source>
        <translation>&amp;Find...</translation>
    </message>
    <message>
        <source>查找下一个(&amp;N)</source>
        <translation>Find &amp;Next</translation>
    </message>
    <message>
        <source>替换(&amp;R)...</source>
        <translation>&amp;Replace...</translation>
    </message>
    <message>
        <source>在所有页面中查找(&amp;A)...</source>
        <translation>Find in A&amp;ll Pages...</translation>
    </message>
    <message>
        <source>新建页面(&amp;N)</source>
        <translation>&amp;New Page</translation>
    </message>
    <message>
        <source>删除页面(&amp;D)</source>
        <translation>&amp;Delete Page</translation>
    </message>
    <message>
        <source>修改页面标题(&amp;M)</source>
        <translation>Rena&amp;me Page...</translation>
    </message>
    <message>
        <source>恢复删除的页面(&amp;R)</source>
        <translation>&amp;Restore Deleted Page</translation>
    </message>
    <message>
        <source>切换到页面(&amp;G)...</source>
        <translation>&amp;Go to Page...</translation>
    </message>
    <message>
        <source>页面历史(&amp;H)...</source>
        <translation>Page &amp;History...</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next Page</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Previous Page</translation>
    </message>
    <message>
        <source>字体(&amp;F)...</source>
        <translation>&amp;Font...</translation>
    </message>
    <message>
        <source>背景色(&amp;B)...</source>
        <translation>&amp;Background Color...</translation>
    </message>
    <message>
        <source>自动换行(&amp;W)</source>
        <translation>&amp;Word Wrap</translation>
    </message>
    <message>
        <source>分隔行(&amp;L)</source>
        <translation>Separator &amp;Line</translation>
    </message>
    <message>
        <source>日期时间(&amp;D)</source>
        <translation>&amp;Date and Time</translation>
    </message>
    <message>
        <source>日期时间分隔行(&amp;B)</source>
        <translation>Separator with Date and &amp;Time</translation>
    </message>
    <message>
        <source>插入文本设置(&amp;C)...</source>
        <translation>&amp;Customize Insert Texts...</translation>
    </message>
    <message>
        <source>窗口保持在最顶层(&amp;T)</source>
        <translation>Stay on &amp;Top</translation>
    </message>
    <message>
        <source>设置(&amp;O)...</source>
        <translation>&amp;Settings...</translation>
    </message>
    <message>
        <source>软件说明(&amp;R)...</source>
        <translation>&amp;Readme...</translation>
    </message>
    <message>
        <source>快捷键列表(&amp;S)...</source>
        <translation>&amp;Shortcut List...</translation>
    </message>
    <message>
        <source>关于(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>页面(&amp;P)</source>
        <translation>&amp;Page</translation>
    </message>
    <message>
        <source>格式(&amp;O)</source>
        <translation>F&amp;ormat</translation>
    </message>
    <message>
        <source>插入(&amp;I)</source>
        <translation>&amp;Insert</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
</context>
<context>
    <name>TMainPages</name>
    <message>
        <source>默认页</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>新建页</source>
        <translation>New Page</translation>
    </message>
    <message>
        <source>确实删除页面 “%1” 吗？</source>
        <translation>Delete the page &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>修改页面标题</source>
        <translation>Rename Page</translation>
    </message>
    <message>
        <source>标题:</source>
        <translation>Title:</translation>
    </message>
    <message>
        <source>%1（外部修改）</source>
        <translation>%1 (changed outside)</translation>
    </message>
</context>
<context>
    <name>TMainPresence</name>
    <message>
        <source>显示主窗口(&amp;S)</source>
        <translation>&amp;Show Main Window</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Tip</translation>
    </message>
    <message>
        <source>点击此处图标即可再次打开 Notelark 窗口。</source>
        <translation>Click this icon to open the Notelark window again.</translation>
    </message>
    <message>
        <source>显示/隐藏主窗口的热键未能生效，可能已被其他程序占用：可在设置中另选一个。</source>
        <translation>The hot key to show or hide the main window did not take effect; another program may be using it. You can choose another one in Settings.</translation>
    </message>
    <message>
        <source>隐藏主窗口(&amp;S)</source>
        <translation>&amp;Hide Main Window</translation>
    </message>
</context>
<context>
    <name>TMessageForm</name>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>是(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>否(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>终止</source>
        <translation>Abort</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>忽略</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>全部不</source>
        <translation>No to All</translation>
    </message>
    <message>
        <source>全部是</source>
        <translation>Yes to All</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TPadTabSet</name>
    <message>
        <source>页面</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>标签列表</source>
        <translation>Tab list</translation>
    </message>
</context>
<context>
    <name>TPageHistory</name>
    <message>
        <source>页面历史数据库 “%1” 已损坏或不是本程序的文件，已改名为 “%2” 保留，并开始了新的页面历史。</source>
        <translation>The page history database &quot;%1&quot; is damaged or not this program&apos;s file. It was kept as &quot;%2&quot;, and a new page history has been started.</translation>
    </message>
    <message>
        <source>页面历史数据库 “%1” 无法写入，本次运行不记录页面历史。</source>
        <translation>The page history database &quot;%1&quot; cannot be written; no page history is kept during this run.</translation>
    </message>
    <message>
        <source>页面历史无法写入：%1</source>
        <translation>The page history cannot be written: %1</translation>
    </message>
</context>
<context>
    <name>TPageSwitcher</name>
    <message>
        <source>输入页标题或页中的文字</source>
        <translation>Type a page title or text from a page</translation>
    </message>
    <message>
        <source>切换页面</source>
        <translation>Go to page</translation>
    </message>
    <message>
        <source>页面</source>
        <translation>Pages</translation>
    </message>
</context>
<context>
    <name>TRemoteCommands</name>
    <message>
        <source>页的标题不能为空。</source>
        <translation>A page title cannot be empty.</translation>
    </message>
    <message>
        <source>页的标题里不能有换行或控制字符。</source>
        <translation>A page title cannot contain line breaks or control characters.</translation>
    </message>
    <message>
        <source>没有选中的页。</source>
        <translation>No page is selected.</translation>
    </message>
    <message>
        <source>页“%1”的文件读不出来，不能添加文字。</source>
        <translation>The file of the page &quot;%1&quot; cannot be read, so no text can be added to it.</translation>
    </message>
    <message>
        <source>没有标题为“%1”的页。</source>
        <translation>There is no page titled &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>TReplaceDialog</name>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>替换为(&amp;P):</source>
        <translation>Re&amp;place with:</translation>
    </message>
    <message>
        <source>替换(&amp;R)</source>
        <translation>&amp;Replace</translation>
    </message>
    <message>
        <source>全部替换(&amp;A)</source>
        <translation>Replace &amp;All</translation>
    </message>
</context>
<context>
    <name>TSaveEncodingChoice</name>
    <message>
        <source>文本文件，UTF-8 编码(*.txt)</source>
        <translation>Text file, UTF-8 (*.txt)</translation>
    </message>
    <message>
        <source>文本文件，UTF-16 编码，带 BOM(*.txt)</source>
        <translation>Text file, UTF-16 with BOM (*.txt)</translation>
    </message>
</context>
<context>
    <name>TSearchDialog</name>
    <message>
        <source>查找内容(&amp;N):</source>
        <translation>Fi&amp;nd what:</translation>
    </message>
    <message>
        <source>全字匹配(&amp;W)</source>
        <translation>Match &amp;whole word only</translation>
    </message>
    <message>
        <source>区分大小写(&amp;C)</source>
        <translation>Match &amp;case</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>查找下一个(&amp;F)</source>
        <translation>&amp;Find Next</translation>
    </message>
</context>
<context>
    <name>TShortcutsForm</name>
    <message>
        <source>查找字符串。</source>
        <translation>Find text.</translation>
    </message>
    <message>
        <source>Ctrl+H 或 Ctrl+R</source>
        <translation>Ctrl+H or Ctrl+R</translation>
    </message>
    <message>
        <source>替换字符串。</source>
        <translation>Replace text.</translation>
    </message>
    <message>
        <source>继续查找。</source>
        <translation>Find next.</translation>
    </message>
    <message>
        <source>在所有页面中查找。</source>
        <translation>Find in all pages.</translation>
    </message>
    <message>
        <source>Ctrl+N 或 F4</source>
        <translation>Ctrl+N or F4</translation>
    </message>
    <message>
        <source>新建页面。</source>
        <translation>New page.</translation>
    </message>
    <message>
        <source>删除页面。</source>
        <translation>Delete the page.</translation>
    </message>
    <message>
        <source>删除页面，不放入回收站。</source>
        <translation>Delete the page without moving it to the trash.</translation>
    </message>
    <message>
        <source>修改页面标题。</source>
        <translation>Rename the page.</translation>
    </message>
    <message>
        <source>恢复删除的页面。</source>
        <translation>Restore a deleted page.</translation>
    </message>
    <message>
        <source>插入分隔行。</source>
        <translation>Insert a separator line.</translation>
    </message>
    <message>
        <source>插入日期时间。</source>
        <translation>Insert the date and time.</translation>
    </message>
    <message>
        <source>插入分隔行和日期时间。</source>
        <translation>Insert a separator with the date and time.</translation>
    </message>
    <message>
        <source>窗口保持在最顶层</source>
        <translation>Keep the window on top</translation>
    </message>
    <message>
        <source>显示设置窗口</source>
        <translation>Show the settings</translation>
    </message>
    <message>
        <source>隐藏窗口。</source>
        <translation>Hide the window.</translation>
    </message>
    <message>
        <source>切换是否自动换行。</source>
        <translation>Turn word wrap on or off.</translation>
    </message>
    <message>
        <source>Ctrl+Enter 或 Ctrl+J</source>
        <translation>Ctrl+Enter or Ctrl+J</translation>
    </message>
    <message>
        <source>对光标之前的一行字符进行计算。</source>
        <translation>Calculate the line before the cursor.</translation>
    </message>
    <message>
        <source>切换页面。</source>
        <translation>Switch pages.</translation>
    </message>
    <message>
        <source>切换到第一页。</source>
        <translation>Go to the first page.</translation>
    </message>
    <message>
        <source>切换到最后一页。</source>
        <translation>Go to the last page.</translation>
    </message>
    <message>
        <source>弹出页面切换菜单。</source>
        <translation>Open the page menu.</translation>
    </message>
    <message>
        <source>切换到页面，输入标题或页中的文字筛选。</source>
        <translation>Go to a page: type to filter by title or text.</translation>
    </message>
    <message>
        <source>显示下一页。</source>
        <translation>Show the next page.</translation>
    </message>
    <message>
        <source>显示上一页。</source>
        <translation>Show the previous page.</translation>
    </message>
    <message>
        <source>快捷键列表</source>
        <translation>Shortcut List</translation>
    </message>
</context>
</TS>
