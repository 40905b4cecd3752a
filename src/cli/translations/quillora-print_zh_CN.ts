<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>quillora-print</name>
    <message>
        <source>Usage: quillora-print [options] SETTINGS.ini
Prints the envelope that a Quillora settings file describes.
</source>
        <translation>用法：quillora-print [选项] SETTINGS.ini
打印 Quillora 设置文件所描述的信封。
</translation>
    </message>
    <message>
        <source>print on that CUPS destination instead of the default one</source>
        <translation>在该 CUPS 打印机上打印，而不是默认打印机</translation>
    </message>
    <message>
        <source>write a PDF file instead of printing</source>
        <translation>写出 PDF 文件，不打印</translation>
    </message>
    <message>
        <source>write a preview image instead of printing (numbered for a list)</source>
        <translation>写出预览图，不打印（地址列表按序编号）</translation>
    </message>
    <message>
        <source>resolution of the preview, 1 to %1 (default %2)</source>
        <translation>预览图的分辨率，1 至 %1（默认 %2）</translation>
    </message>
    <message>
        <source>draw the envelope&apos;s edges and postcode boxes into the preview</source>
        <translation>在预览图中画出信封边缘和邮政编码框</translation>
    </message>
    <message>
        <source>one envelope per row of an address list; - reads standard input</source>
        <translation>地址列表，每行一个信封；- 表示从标准输入读取</translation>
    </message>
    <message>
        <source>envelope size with standard margins: %1</source>
        <translation>信封尺寸，使用标准边距：%1</translation>
    </message>
    <message>
        <source>use VALUE for the field KEY (repeatable)</source>
        <translation>字段 KEY 使用 VALUE（可重复）</translation>
    </message>
    <message>
        <source>print N copies of each envelope (1 to %1)</source>
        <translation>每个信封打印 N 份（1 至 %1）</translation>
    </message>
    <message>
        <source>pass a CUPS job option on, such as -O media-source=manual</source>
        <translation>传递 CUPS 打印任务选项，例如 -O media-source=manual</translation>
    </message>
    <message>
        <source>write the fields, after --size and --set, to a new settings
file and print nothing; SETTINGS.ini is then optional</source>
        <translation>将应用 --size 和 --set 之后的字段写入新的设置文件，
不打印；此时 SETTINGS.ini 可省略</translation>
    </message>
    <message>
        <source>hand the job to the printer and return at once; by default
wait until the scheduler says it is printed</source>
        <translation>把任务交给打印机后立即返回；默认等到
打印服务报告已打印</translation>
    </message>
    <message>
        <source>leave the notice line with the web address out</source>
        <translation>不打印带网址的提示行</translation>
    </message>
    <message>
        <source>with --size: the sender kept out of the post office&apos;s barcode zone</source>
        <translation>与 --size 同用：发信人不进入邮政条码区</translation>
    </message>
    <message>
        <source>write the envelope top to bottom, right to left, as traditional
stationery is, at positions of its own for the envelope&apos;s size</source>
        <translation>竖写信封：从上到下、从右到左，如传统竖式信封，
按信封尺寸自动定位</translation>
    </message>
    <message>
        <source>The font %1 cannot be set top to bottom</source>
        <translation>字体 %1 不能竖排</translation>
    </message>
    <message>
        <source>do not warn of texts in the post office&apos;s zones or of a postcode
of another province, for envelopes not made to the standard</source>
        <translation>不提示落在邮政机器识别区和条码区内的文字，也不核对邮编与省份，
用于不按国标制作的信封</translation>
    </message>
    <message>
        <source>the word after the recipient&apos;s name: %1, or none (default %2)</source>
        <translation>收信人姓名后的字：%1，或 none（不加；默认为%2）</translation>
    </message>
    <message>
        <source>--name-word takes one of the words its help lists, not &apos;%1&apos;</source>
        <translation>--name-word 只接受帮助中列出的字，而不是“%1”</translation>
    </message>
    <message>
        <source>--gb-layout goes with --size</source>
        <translation>--gb-layout 须与 --size 同用</translation>
    </message>
    <message>
        <source>%1 lies in the post office&apos;s machine-reading zone, where only the postcode boxes belong</source>
        <translation>%1落在邮政机器识别区内，那里只能有邮编框</translation>
    </message>
    <message>
        <source>%1 lies in the post office&apos;s barcode zone, which is kept blank</source>
        <translation>%1落在邮政条码区内，该区应保持空白</translation>
    </message>
    <message>
        <source>%1 is a postcode of %2, but the address is in %3</source>
        <translation>%1是%2的邮编，而地址在%3</translation>
    </message>
    <message>
        <source>print a calibration sheet for the envelope size instead</source>
        <translation>改为打印该信封尺寸的校准页</translation>
    </message>
    <message>
        <source>store the printer&apos;s calibration in SETTINGS.ini, print nothing:</source>
        <translation>把打印机的校准值存入 SETTINGS.ini，不打印：</translation>
    </message>
    <message>
        <source>move everything right (negative: left) on this printer</source>
        <translation>在这台打印机上整体右移（负数：左移）</translation>
    </message>
    <message>
        <source>move everything down (negative: up) on this printer</source>
        <translation>在这台打印机上整体下移（负数：上移）</translation>
    </message>
    <message>
        <source>0, or 180 for a printer fed envelopes the other way round</source>
        <translation>0，或 180（打印机进信封方向相反时）</translation>
    </message>
    <message>
        <source>show this help</source>
        <translation>显示本帮助</translation>
    </message>
    <message>
        <source>show the version</source>
        <translation>显示版本</translation>
    </message>
    <message>
        <source>Exit status:</source>
        <translation>退出状态：</translation>
    </message>
    <message>
        <source>done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>input refused, or a file named cannot be read or written (the reason is said)</source>
        <translation>输入被拒绝，或所给的文件无法读取或写入（并说明原因）</translation>
    </message>
    <message>
        <source>bad usage</source>
        <translation>用法错误</translation>
    </message>
    <message>
        <source>the printing service failed: fonts, printer, scheduler or TMPDIR</source>
        <translation>打印服务出错：字体、打印机、调度程序或 TMPDIR</translation>
    </message>
    <message>
        <source>%1 is given twice</source>
        <translation>%1 给了两次</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 需要一个值</translation>
    </message>
    <message>
        <source>--set takes KEY=VALUE with a field&apos;s key, not &apos;%1&apos;</source>
        <translation>--set 需要 KEY=VALUE，KEY 为字段名，而不是“%1”</translation>
    </message>
    <message>
        <source>give exactly one settings file</source>
        <translation>请给出且只给出一个设置文件</translation>
    </message>
    <message>
        <source>--printer, --pdf and --png exclude each other</source>
        <translation>--printer、--pdf 和 --png 不能同时使用</translation>
    </message>
    <message>
        <source>--write-settings prints nothing; it goes without --printer, --pdf, --png and --csv</source>
        <translation>--write-settings 不打印，不能与 --printer、--pdf、--png 和 --csv 同时使用</translation>
    </message>
    <message>
        <source>--dpi and --outline go with --png</source>
        <translation>--dpi 和 --outline 须与 --png 同用</translation>
    </message>
    <message>
        <source>%1 takes millimetres, such as 1.5 or -0.5</source>
        <translation>%1 需要毫米数，例如 1.5 或 -0.5</translation>
    </message>
    <message>
        <source>--turn takes 0 or 180</source>
        <translation>--turn 只能是 0 或 180</translation>
    </message>
    <message>
        <source>--calibrate prints nothing; it takes SETTINGS.ini and at most --printer</source>
        <translation>--calibrate 不打印，只需 SETTINGS.ini，最多再加 --printer</translation>
    </message>
    <message>
        <source>--shift-right, --shift-down, --turn, --media-source and --media-type go with --calibrate</source>
        <translation>--shift-right、--shift-down、--turn、--media-source 和 --media-type 须与 --calibrate 同用</translation>
    </message>
    <message>
        <source>--test-page goes without --csv and --write-settings</source>
        <translation>--test-page 不能与 --csv 和 --write-settings 同时使用</translation>
    </message>
    <message>
        <source>-O takes NAME=VALUE of letters, digits, &apos;-&apos;, &apos;_&apos; and &apos;.&apos;, not &apos;%1&apos;</source>
        <translation>-O 需要由字母、数字、“-”、“_”和“.”组成的 NAME=VALUE，而不是“%1”</translation>
    </message>
    <message>
        <source>-O %1 is set by quillora-print itself</source>
        <translation>-O %1 由 quillora-print 自行设置</translation>
    </message>
    <message>
        <source>-O %1 could change which envelopes print or where; -O takes %2</source>
        <translation>-O %1 可能改变打印哪些信封或打印位置；-O 只接受 %2</translation>
    </message>
    <message>
        <source>the output %1 is the input %2</source>
        <translation>输出文件 %1 就是输入文件 %2</translation>
    </message>
    <message>
        <source>--copies takes a whole number from 1 to %1</source>
        <translation>--copies 需要 1 至 %1 的整数</translation>
    </message>
    <message>
        <source>--copies and -O go with a printer, not with --pdf or --png</source>
        <translation>--copies 和 -O 用于打印机，不能与 --pdf 或 --png 同用</translation>
    </message>
    <message>
        <source>--dpi takes a whole number from 1 to %1</source>
        <translation>--dpi 需要 1 至 %1 的整数</translation>
    </message>
    <message>
        <source>%1 is empty (%2)</source>
        <translation>%1 为空（%2）</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is not a number (%3)</source>
        <translation>%1：“%2”不是数字（%3）</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is out of range (%3)</source>
        <translation>%1：“%2”超出范围（%3）</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is too long to print (%3)</source>
        <translation>%1：“%2”太长，无法打印（%3）</translation>
    </message>
    <message>
        <source>%1, from %2</source>
        <translation>%1，来自 %2</translation>
    </message>
    <message>
        <source>the notice line</source>
        <translation>提示行</translation>
    </message>
    <message>
        <source>%1: U+%2%3 is not in the printing font</source>
        <translation>%1：打印字体中没有 U+%2%3</translation>
    </message>
    <message>
        <source>%1 runs %2 mm past the envelope&apos;s right edge</source>
        <translation>%1超出信封右边缘 %2 毫米</translation>
    </message>
    <message>
        <source>%1 runs %2 mm past the envelope&apos;s bottom edge</source>
        <translation>%1超出信封下边缘 %2 毫米</translation>
    </message>
    <message>
        <source>the list changed while it was printed</source>
        <translation>地址列表在打印期间被改动</translation>
    </message>
    <message>
        <source>the envelope size differs from the first row&apos;s; one list prints on one size</source>
        <translation>信封尺寸与第一行不同；一个列表只能用一种尺寸打印</translation>
    </message>
    <message>
        <source>the address list has no envelopes</source>
        <translation>地址列表中没有信封</translation>
    </message>
    <message>
        <source>%1 (see quillora-print --help)</source>
        <translation>%1（参见 quillora-print --help）</translation>
    </message>
    <message>
        <source>cannot read the settings file %1: %2; make one with --size DL --write-settings %1, or copy a sample from %3</source>
        <translation>无法读取设置文件 %1：%2；可用 --size DL --write-settings %1 新建一个，或从 %3 复制一个样例</translation>
    </message>
    <message>
        <source>unknown envelope size %1 (%2)</source>
        <translation>未知的信封尺寸 %1（%2）</translation>
    </message>
    <message>
        <source>%1 exists already; --write-settings makes a new file</source>
        <translation>%1 已存在；--write-settings 只创建新文件</translation>
    </message>
    <message>
        <source>%1: shift right %2 mm, down %3 mm, turn %4</source>
        <translation>%1：右移 %2 毫米，下移 %3 毫米，旋转 %4</translation>
    </message>
    <message>
        <source>warning: %1: %2</source>
        <translation>警告：%1：%2</translation>
    </message>
    <message>
        <source>%1 preview</source>
        <translation>%1 张预览图</translation>
    </message>
    <message>
        <source>%1 previews</source>
        <translation>%1 张预览图</translation>
    </message>
    <message>
        <source>test page</source>
        <translation>测试页</translation>
    </message>
    <message>
        <source>%1 envelope</source>
        <translation>%1 个信封</translation>
    </message>
    <message>
        <source>%1 envelopes</source>
        <translation>%1 个信封</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>警告：%1</translation>
    </message>
    <message>
        <source>%1 on %2: %3</source>
        <translation>%1 在 %2 上：%3</translation>
    </message>
    <message>
        <source>printing envelope %1 of %2</source>
        <translation>正在打印第 %1 个信封，共 %2 个</translation>
    </message>
    <message>
        <source>feed this printer&apos;s envelopes from NAME, such as manual</source>
        <translation>此打印机的信封从 NAME 进纸，如 manual</translation>
    </message>
    <message>
        <source>tell this printer its envelopes are media type NAME</source>
        <translation>告知此打印机其信封的介质类型为 NAME</translation>
    </message>
    <message>
        <source>%1 takes a name of letters, digits, &apos;-&apos;, &apos;_&apos; and &apos;.&apos;, not &apos;%2&apos;</source>
        <translation>%1 须为由字母、数字、“-”、“_”和“.”组成的名称，而不是“%2”</translation>
    </message>
    <message>
        <source>, feed %1</source>
        <translation>，进纸 %1</translation>
    </message>
    <message>
        <source>, media type %1</source>
        <translation>，介质类型 %1</translation>
    </message>
    <message>
        <source>%1 prints on %2</source>
        <translation>%1 打印于 %2</translation>
    </message>
    <message>
        <source>the printer&apos;s default</source>
        <translation>打印机默认</translation>
    </message>
    <message>
        <source>custom %1</source>
        <translation>自定义 %1</translation>
    </message>
    <message>
        <source>; size %1, feed %2, type %3</source>
        <translation>；纸张 %1，进纸 %2，类型 %3</translation>
    </message>
    <message>
        <source>read the spreadsheet&apos;s sheet NAME instead of its first visible one</source>
        <translation>读取电子表格中名为 NAME 的工作表，而不是第一张可见的工作表</translation>
    </message>
    <message>
        <source>print only these rows of the list, such as 2-20,35 or 40-</source>
        <translation>只打印列表中的这些行，例如 2-20,35 或 40-</translation>
    </message>
    <message>
        <source>send the list in jobs of N envelopes (1 to %1)</source>
        <translation>把列表分成每个 N 个信封的打印作业发送（1 至 %1）</translation>
    </message>
    <message>
        <source>say each job, and every 100 envelopes, even off a terminal</source>
        <translation>报告每个打印作业和每 100 个信封，不在终端上也报告</translation>
    </message>
    <message>
        <source>--rows, --sheet and --per-job go with --csv</source>
        <translation>--rows、--sheet 和 --per-job 须与 --csv 一起使用</translation>
    </message>
    <message>
        <source>--rows: %1</source>
        <translation>--rows：%1</translation>
    </message>
    <message>
        <source>--per-job takes a whole number from 1 to %1</source>
        <translation>--per-job 需要 1 至 %1 的整数</translation>
    </message>
    <message>
        <source>--per-job goes with a printer, not --pdf or --png</source>
        <translation>--per-job 用于打印机，不能与 --pdf 或 --png 一起使用</translation>
    </message>
    <message>
        <source>--rows names row %1; the list&apos;s last row is %2</source>
        <translation>--rows 指定了第 %1 行；列表的最后一行是第 %2 行</translation>
    </message>
    <message>
        <source>--rows %1 names no envelope of the list; its first row names the columns</source>
        <translation>--rows %1 没有指定列表中的任何信封；列表的第一行是列名</translation>
    </message>
    <message>
        <source>%1 of %2 envelopes drawn</source>
        <translation>已绘制 %1 / %2 个信封</translation>
    </message>
    <message>
        <source>job %1 of %2 (rows %3) did not print, nor anything after it; --rows %4 prints what is left</source>
        <translation>第 %1 个作业（共 %2 个，第 %3 行）没有打印，其后的也没有发送；--rows %4 打印剩下的部分</translation>
    </message>
    <message>
        <source>printed</source>
        <translation>已打印</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>已送出</translation>
    </message>
    <message>
        <source>job %1 of %2 (rows %3-%4) %5: %6</source>
        <translation>第 %1 个作业（共 %2 个，第 %3-%4 行）%5：%6</translation>
    </message>
    <message>
        <source>--sheet goes with a spreadsheet</source>
        <translation>--sheet 只用于电子表格</translation>
    </message>
    <message>
        <source>has %1 values for %2 columns</source>
        <translation>有 %1 个值，而列表有 %2 列</translation>
    </message>
    <message>
        <source>has a value beyond the %1 columns the first row names</source>
        <translation>有一个值超出了第一行所列的 %1 列</translation>
    </message>
    <message>
        <source>%1: the number %2 has fewer than six digits; format its cells as 000000 or as text</source>
        <translation>%1：数字 %2 不足六位；请把这些单元格的格式设为 000000 或文本</translation>
    </message>
    <message>
        <source>the list is empty: its first row must name the columns</source>
        <translation>列表为空：第一行必须给出列名</translation>
    </message>
    <message>
        <source>cannot read the list again: %1</source>
        <translation>无法再次读取列表：%1</translation>
    </message>
    <message>
        <source>the list changed while it was read</source>
        <translation>列表在读取期间被改动</translation>
    </message>
    <message>
        <source>%1 (%2) is not valid %3, the encoding of the rest of the list</source>
        <translation>%1（%2）不是有效的 %3，而列表其余部分使用此编码</translation>
    </message>
    <message>
        <source>the list changed while it was read: this row is not %1</source>
        <translation>列表在读取期间被改动：这一行不是 %1</translation>
    </message>
    <message>
        <source>cannot read the address list: %1</source>
        <translation>无法读取地址列表：%1</translation>
    </message>
    <message>
        <source>Cannot copy the list into a temporary file in %1: %2</source>
        <translation>无法把列表复制到 %1 中的临时文件：%2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; names no field</source>
        <translation>“%1”不是任何字段的名称</translation>
    </message>
    <message>
        <source>column &apos;%1&apos; names %2 a second time</source>
        <translation>列“%1”再次指定了 %2</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 字节</translation>
    </message>
    <message>
        <source>a quoted value is not closed</source>
        <translation>带引号的值没有结束引号</translation>
    </message>
    <message>
        <source>unexpected text after a closing quote</source>
        <translation>结束引号之后有多余的文字</translation>
    </message>
    <message>
        <source>a quote inside an unquoted value</source>
        <translation>不带引号的值中出现了引号</translation>
    </message>
    <message>
        <source>the value&apos;s byte %1</source>
        <translation>该值的第 %1 个字节</translation>
    </message>
    <message>
        <source>a value is longer than %1 bytes</source>
        <translation>有一个值超过 %1 字节</translation>
    </message>
    <message>
        <source>the list is larger than %1</source>
        <translation>列表大于 %1</translation>
    </message>
    <message>
        <source>cannot read the list: %1</source>
        <translation>无法读取列表：%1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a list of rows such as 2-20,35 or 40- (whole numbers from 1)</source>
        <translation>“%1”不是行的列表，应如 2-20,35 或 40-（从 1 起的整数）</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has a range that runs backwards (%2)</source>
        <translation>“%1”中有倒序的范围（%2）</translation>
    </message>
    <message>
        <source>the spreadsheet has no part %1</source>
        <translation>电子表格中没有部件 %1</translation>
    </message>
    <message>
        <source>the spreadsheet&apos;s %1 is not valid XML: %2</source>
        <translation>电子表格的 %1 不是有效的 XML：%2</translation>
    </message>
    <message>
        <source>cannot unpack the spreadsheet&apos;s %1: %2</source>
        <translation>无法解压电子表格的 %1：%2</translation>
    </message>
    <message>
        <source>the spreadsheet&apos;s %1 holds a text or tag of more than %2 bytes</source>
        <translation>电子表格的 %1 中有超过 %2 字节的文字或标记</translation>
    </message>
    <message>
        <source>the spreadsheet&apos;s %1 unpacks to more than %2 bytes</source>
        <translation>电子表格的 %1 解压后超过 %2 字节</translation>
    </message>
    <message>
        <source>the spreadsheet has too many cell styles</source>
        <translation>电子表格的单元格样式太多</translation>
    </message>
    <message>
        <source>the spreadsheet&apos;s shared strings take more than 64 MB</source>
        <translation>电子表格的共享字符串超过 64 MB</translation>
    </message>
    <message>
        <source>the spreadsheet has no sheet</source>
        <translation>电子表格中没有工作表</translation>
    </message>
    <message>
        <source>the spreadsheet has no sheet &apos;%1&apos;; its sheets are %2</source>
        <translation>电子表格中没有工作表“%1”；它的工作表是 %2</translation>
    </message>
    <message>
        <source>the list is larger than %1 bytes</source>
        <translation>列表大于 %1 字节</translation>
    </message>
    <message>
        <source>the sheet&apos;s rows are out of order</source>
        <translation>工作表的行顺序错乱</translation>
    </message>
    <message>
        <source>the sheet ends inside a row</source>
        <translation>工作表在一行的中间结束</translation>
    </message>
    <message>
        <source>the cell &apos;%1&apos; is out of place</source>
        <translation>单元格“%1”位置不对</translation>
    </message>
    <message>
        <source>the sheet ends inside a cell</source>
        <translation>工作表在一个单元格的中间结束</translation>
    </message>
    <message>
        <source>the cell names no shared string</source>
        <translation>单元格引用的共享字符串不存在</translation>
    </message>
    <message>
        <source>the cell holds the error %1</source>
        <translation>单元格中是错误值 %1</translation>
    </message>
    <message>
        <source>the cell&apos;s value &apos;%1&apos; is not a number</source>
        <translation>单元格的值“%1”不是数字</translation>
    </message>
    <message>
        <source>the cell shows its number in a format that is not read (%1); format the cell as text</source>
        <translation>单元格以无法读取的格式显示数字（%1）；请把单元格格式设为文本</translation>
    </message>
    <message>
        <source>the row has more than %1 columns</source>
        <translation>这一行超过 %1 列</translation>
    </message>
    <message>
        <source>the file is a zip archive, but neither an .xlsx nor an .ods spreadsheet</source>
        <translation>该文件是 zip 压缩包，但既不是 .xlsx 也不是 .ods 电子表格</translation>
    </message>
    <message>
        <source>cannot read the spreadsheet: %1</source>
        <translation>无法读取电子表格：%1</translation>
    </message>
    <message>
        <source>spreadsheets cannot be read: %1 cannot be loaded (%2); install the package %3</source>
        <translation>无法读取电子表格：无法加载 %1（%2）；请安装软件包 %3</translation>
    </message>
    <message>
        <source>The calibration in %1 [%2] %3 is not a number of millimetres: %4</source>
        <translation>%1 [%2] 中的校准值 %3 不是毫米数：%4</translation>
    </message>
    <message>
        <source>The calibration in %1 [%2] %3 moves everything off the sheet: %4</source>
        <translation>%1 [%2] 中的校准值 %3 会把所有内容移出纸张：%4</translation>
    </message>
    <message>
        <source>The calibration in %1 [%2] %3 is neither 0 nor 180: %4</source>
        <translation>%1 [%2] 中的校准值 %3 既不是 0 也不是 180：%4</translation>
    </message>
    <message>
        <source>A shift of %1 mm moves everything off the sheet</source>
        <translation>%1 毫米的偏移会把所有内容移出纸张</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>The printer&apos;s calibration moves &quot;%1&quot; off the sheet, to %2 x %3 mm</source>
        <translation>打印机的校准会把“%1”移出纸张，移到 %2 x %3 毫米处</translation>
    </message>
    <message>
        <source>iconv cannot convert %1 to %2</source>
        <translation>iconv 无法从 %1 转换为 %2</translation>
    </message>
    <message>
        <source>cannot copy the spreadsheet: %1</source>
        <translation>无法复制电子表格：%1</translation>
    </message>
    <message>
        <source>cannot keep the spreadsheet&apos;s shared strings: %1</source>
        <translation>无法保存电子表格的共享字符串：%1</translation>
    </message>
    <message>
        <source>cannot read the spreadsheet&apos;s shared strings: %1</source>
        <translation>无法读取电子表格的共享字符串：%1</translation>
    </message>
    <message>
        <source>the spreadsheet shows none of its sheets; its sheets are %1</source>
        <translation>电子表格的工作表全都隐藏着；它的工作表是 %1</translation>
    </message>
    <message>
        <source>cannot keep the spreadsheet&apos;s %1: %2</source>
        <translation>无法暂存电子表格的 %1：%2</translation>
    </message>
    <message>
        <source>the spreadsheet&apos;s %1 is encrypted (%2); save the file without a password</source>
        <translation>电子表格的 %1 已加密（%2）；请不设密码另存该文件</translation>
    </message>
    <message>
        <source>the spreadsheet&apos;s %1 is packed by a method that cannot be unpacked (%2); save the file again from the spreadsheet program</source>
        <translation>电子表格的 %1 采用无法解压的压缩方式（%2）；请用电子表格程序重新保存该文件</translation>
    </message>
    <message>
        <source>the spreadsheet&apos;s %1 is damaged: %2</source>
        <translation>电子表格的 %1 已损坏：%2</translation>
    </message>
    <message>
        <source>the spreadsheet has more than %1 parts</source>
        <translation>电子表格的部件超过 %1 个</translation>
    </message>
    <message>
        <source>the spreadsheet holds two parts named %1</source>
        <translation>电子表格中有两个名为 %1 的部件</translation>
    </message>
    <message>
        <source>the spreadsheet&apos;s %1 unpacks to more than %2 times its packed size, which no spreadsheet program writes</source>
        <translation>电子表格的 %1 解压后超过压缩大小的 %2 倍，电子表格程序不会写出这样的文件</translation>
    </message>
    <message>
        <source>cannot read the spreadsheet&apos;s %1: %2</source>
        <translation>无法读取电子表格的 %1：%2</translation>
    </message>
    <message>
        <source>the spreadsheet&apos;s %1 nests its elements more than %2 deep</source>
        <translation>电子表格的 %1 中元素嵌套超过 %2 层</translation>
    </message>
    <message>
        <source>the spreadsheet&apos;s %1 gives an element more than %2 attributes</source>
        <translation>电子表格的 %1 中有元素的属性超过 %2 个</translation>
    </message>
    <message>
        <source>the spreadsheet&apos;s %1 declares a document type, which no spreadsheet has</source>
        <translation>电子表格的 %1 声明了文档类型，而电子表格没有文档类型</translation>
    </message>
    <message>
        <source>the cell holds a formula without its value; open the file in a spreadsheet program and save it again</source>
        <translation>单元格中的公式没有保存的值；请用电子表格程序打开该文件并重新保存</translation>
    </message>
    <message>
        <source>the spreadsheet&apos;s %1 lost its table</source>
        <translation>电子表格的 %1 中找不到它的工作表</translation>
    </message>
    <message>
        <source>the sheet has more than %1 rows</source>
        <translation>工作表超过 %1 行</translation>
    </message>
    <message>
        <source>cannot keep the spreadsheet&apos;s rows: %1</source>
        <translation>无法暂存电子表格的行：%1</translation>
    </message>
    <message>
        <source>cannot read the spreadsheet&apos;s rows again: %1</source>
        <translation>无法再次读取电子表格的行：%1</translation>
    </message>
    <message>
        <source>the spreadsheet&apos;s %1 is not valid XML at line %2: %3</source>
        <translation>电子表格的 %1 第 %2 行不是有效的 XML：%3</translation>
    </message>
    <message>
        <source>%1, the printer&apos;s own size for the sheet</source>
        <translation>%1，打印机自有的与该纸张相同的尺寸</translation>
    </message>
    <message>
        <source>a custom size of %1</source>
        <translation>自定义尺寸 %1</translation>
    </message>
    <message>
        <source>%1, the smallest size of the printer&apos;s that holds the sheet of %2; the envelope is printed at its top-left corner, and the printer centres it on that size</source>
        <translation>%1，打印机能容纳 %2 纸张的最小尺寸；信封打印在其左上角，且打印机会在该尺寸上居中</translation>
    </message>
    <message>
        <source>%1, the smallest size of the printer&apos;s that holds the sheet of %2; the envelope is printed at its top-left corner</source>
        <translation>%1，打印机能容纳 %2 纸张的最小尺寸；信封打印在其左上角</translation>
    </message>
    <message>
        <source>the sheet of %1 as it is, on a queue that knows no sizes</source>
        <translation>%1 的纸张原样发送，该队列不了解纸张尺寸</translation>
    </message>
    <message>
        <source>no sizes of its own</source>
        <translation>没有自有尺寸</translation>
    </message>
    <message>
        <source>the sizes %1</source>
        <translation>尺寸 %1</translation>
    </message>
    <message>
        <source>%1 and custom sizes from %2 to %3</source>
        <translation>%1，以及从 %2 到 %3 的自定义尺寸</translation>
    </message>
    <message>
        <source>%1 and no custom sizes</source>
        <translation>%1，不支持自定义尺寸</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; cannot take a sheet of %2 for this envelope; it supports %3</source>
        <translation>打印机“%1”无法为此信封使用 %2 的纸张；它支持%3</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; cannot be found: %2</source>
        <translation>找不到打印机“%1”：%2</translation>
    </message>
    <message>
        <source>Unable to write the print job in %1: %2</source>
        <translation>无法在 %1 中写出打印任务：%2</translation>
    </message>
    <message>
        <source>The printer did not accept the job: %1</source>
        <translation>打印机没有接受该任务：%1</translation>
    </message>
    <message>
        <source>the connection to the scheduler broke off</source>
        <translation>与打印服务的连接中断</translation>
    </message>
    <message>
        <source>Printer selected is not valid</source>
        <translation>所选打印机无效</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; cannot say what it supports: %2</source>
        <translation>打印机“%1”无法告知它支持什么：%2</translation>
    </message>
    <message>
        <source>the printer &quot;%1&quot; is paused; its jobs wait until it is resumed</source>
        <translation>打印机“%1”已暂停；它的任务要等到恢复后才会打印</translation>
    </message>
    <message>
        <source>the printer &quot;%1&quot; is rejecting jobs</source>
        <translation>打印机“%1”正在拒绝任务</translation>
    </message>
    <message>
        <source>Printer is not currently printing</source>
        <translation>打印机当前没有在打印</translation>
    </message>
    <message>
        <source>The sheet was not settled with the printer</source>
        <translation>尚未与打印机商定纸张</translation>
    </message>
    <message>
        <source>the print job in %1</source>
        <translation>%1 中的打印任务</translation>
    </message>
    <message>
        <source>The print job could not be read back</source>
        <translation>无法读回打印任务</translation>
    </message>
    <message>
        <source>The job %1 was not printed: %2</source>
        <translation>任务 %1 没有打印：%2</translation>
    </message>
    <message>
        <source>The job %1 is still %2 after %3 s; it may yet print</source>
        <translation>任务 %1 在 %3 秒后仍为%2；它可能稍后还会打印</translation>
    </message>
    <message>
        <source>The default printer &quot;%1&quot;, set in %2, is not one of the scheduler&apos;s printers</source>
        <translation>在 %2 中设定的默认打印机“%1”不是打印服务中的打印机</translation>
    </message>
    <message>
        <source>There is no default printer currently selected</source>
        <translation>当前没有选定默认打印机</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not the address of a print server&apos;s queue (ipp://HOST:PORT/printers/NAME); for a printer of its own, make a queue: lpadmin -p NAME -E -v ADDRESS -m everywhere</source>
        <translation>“%1”不是打印服务器队列的地址（ipp://HOST:PORT/printers/NAME）；若是单独的打印机，请为它建立队列：lpadmin -p NAME -E -v ADDRESS -m everywhere</translation>
    </message>
    <message>
        <source>pending</source>
        <translation>等待打印</translation>
    </message>
    <message>
        <source>held</source>
        <translation>被挂起</translation>
    </message>
    <message>
        <source>processing</source>
        <translation>正在打印</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>aborted</source>
        <translation>已中止</translation>
    </message>
    <message>
        <source>completed</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>in state %1</source>
        <translation>处于状态 %1</translation>
    </message>
    <message>
        <source>The scheduler cannot say what became of job %1: %2</source>
        <translation>打印服务无法告知任务 %1 的结果：%2</translation>
    </message>
    <message>
        <source>left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>top</source>
        <translation>上</translation>
    </message>
    <message>
        <source>right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>bottom</source>
        <translation>下</translation>
    </message>
    <message>
        <source>at %1 x %2 mm starts inside the printer&apos;s unprintable %3 margin of %4 mm</source>
        <translation>在 %1 x %2 毫米处起始于打印机%3侧 %4 毫米的不可打印边距内</translation>
    </message>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>无法写入 %1：%2</translation>
    </message>
    <message>
        <source>Printing needs the application object</source>
        <translation>打印需要应用程序对象</translation>
    </message>
    <message>
        <source>Printing in progress</source>
        <translation>正在打印</translation>
    </message>
    <message>
        <source>Cannot start a new page</source>
        <translation>无法开始新的一页</translation>
    </message>
    <message>
        <source>The print job could not be written</source>
        <translation>无法写出打印任务</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>The printer centres the envelope on %1: the shift measured here puts it right</source>
        <translation>打印机把信封居中于 %1：在此测得的偏移可以纠正它</translation>
    </message>
    <message>
        <source>&quot;%1&quot; %2</source>
        <translation>“%1”%2</translation>
    </message>
    <message>
        <source>The print scheduler cannot be reached at %1: nothing answers on that socket. Is CUPS running (systemctl status cups)? Is that the socket it listens on (CUPS_SERVER, ServerName in client.conf)?</source>
        <translation>无法连接位于 %1 的打印服务：该套接字上没有程序应答。CUPS 是否在运行（systemctl status cups）？它是否在此套接字上监听（CUPS_SERVER，client.conf 中的 ServerName）？</translation>
    </message>
    <message>
        <source>The print scheduler cannot be reached at %1: there is no such socket. Is CUPS running (systemctl status cups)? Is that the socket it listens on (CUPS_SERVER, ServerName in client.conf)?</source>
        <translation>无法连接位于 %1 的打印服务：没有这个套接字。CUPS 是否在运行（systemctl status cups）？它是否在此套接字上监听（CUPS_SERVER，client.conf 中的 ServerName）？</translation>
    </message>
    <message>
        <source>The print scheduler cannot be reached at %1: nothing answers on port %2 there. Is CUPS running on that machine and listening on that port? Are the server and port right (CUPS_SERVER, ServerName in client.conf)?</source>
        <translation>无法连接位于 %1 的打印服务：该机器的 %2 端口上没有程序应答。那台机器上的 CUPS 是否在运行并监听此端口？服务器和端口是否正确（CUPS_SERVER，client.conf 中的 ServerName）？</translation>
    </message>
    <message>
        <source>The print scheduler cannot be reached at %1: the server&apos;s name is not known (%2). Is the name right (CUPS_SERVER, ServerName in client.conf)?</source>
        <translation>无法连接位于 %1 的打印服务：服务器名称无法解析（%2）。名称是否正确（CUPS_SERVER，client.conf 中的 ServerName）？</translation>
    </message>
    <message>
        <source>it takes no new connection</source>
        <translation>它不再接受新的连接</translation>
    </message>
    <message>
        <source>The server at %1 answers, but not as a print scheduler does (its answer is no IPP); is that the address of CUPS?</source>
        <translation>位于 %1 的服务器有应答，但不是打印服务的应答（不是 IPP）；这是 CUPS 的地址吗？</translation>
    </message>
    <message>
        <source>%1 is being saved by another program, which has not finished within %2 s; nothing was written (try again once it has)</source>
        <translation>另一个程序正在保存 %1，%2 秒内仍未完成；未写入任何内容（请待其完成后再试）</translation>
    </message>
    <message>
        <source>The print scheduler at %1 did not answer: %2</source>
        <translation>位于 %1 的打印服务没有应答：%2</translation>
    </message>
    <message>
        <source>The print scheduler at %1 did not answer within %2 s; it may be stopped or overloaded</source>
        <translation>位于 %1 的打印服务在 %2 秒内没有应答；它可能已停止或负载过重</translation>
    </message>
    <message>
        <source>The print scheduler at %1 went away: %2</source>
        <translation>位于 %1 的打印服务已断开：%2</translation>
    </message>
    <message>
        <source>Unable to write to %1: the document is incomplete (is the disk full?)</source>
        <translation>无法写入 %1：文档不完整（磁盘满了吗？）</translation>
    </message>
    <message>
        <source>Fonts need the application object</source>
        <translation>字体需要应用程序对象</translation>
    </message>
    <message>
        <source>No Simplified Chinese font is installed; install the package fonts-noto-cjk</source>
        <translation>没有安装简体中文字体；请安装软件包 fonts-noto-cjk</translation>
    </message>
    <message>
        <source>No Simplified Chinese font can be used (no character map that FreeType reads, or the file cannot be read: %1); install the package fonts-noto-cjk</source>
        <translation>没有可用的简体中文字体（没有 FreeType 能读取的字符映射表，或文件无法读取：%1）；请安装软件包 fonts-noto-cjk</translation>
    </message>
    <message>
        <source>The preview is too large to draw</source>
        <translation>预览图太大，无法绘制</translation>
    </message>
    <message>
        <source>Cannot make the image %1</source>
        <translation>无法生成图像 %1</translation>
    </message>
    <message>
        <source>x %1 mm, y %2 mm</source>
        <translation>x %1 毫米，y %2 毫米</translation>
    </message>
    <message>
        <source>Cannot create a temporary file in %1: %2</source>
        <translation>无法在 %1 中创建临时文件：%2</translation>
    </message>
    <message>
        <source>The settings file is larger than 16 MB and was not read: %1</source>
        <translation>设置文件大于 16 MB，未读取：%1</translation>
    </message>
    <message>
        <source>The settings file is in UTF-16 or holds NUL bytes and was not read (save it in UTF-8 or GB18030): %1</source>
        <translation>设置文件为 UTF-16 编码或含有 NUL 字节，未读取（请以 UTF-8 或 GB18030 保存）：%1</translation>
    </message>
    <message>
        <source>The settings file ends its lines with CR alone and was not read (end them with LF or CR LF): %1</source>
        <translation>设置文件仅以 CR 结束各行，未读取（请以 LF 或 CR LF 结束各行）：%1</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>无法写入 %1</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; has no page setup</source>
        <translation>打印机“%1”没有页面设置</translation>
    </message>
    <message>
        <source>The page setup of the printer &quot;%1&quot; cannot be changed</source>
        <translation>无法更改打印机“%1”的页面设置</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>未知的选项 %1</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>%1 不带值</translation>
    </message>
    <message>
        <source>Copyright (C) %1</source>
        <translation>版权所有 (C) %1</translation>
    </message>
    <message>
        <source>License GPLv3+: GNU GPL version 3 or later &lt;https://gnu.org/licenses/gpl.html&gt;.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.
</source>
        <translation>许可证 GPLv3+：GNU GPL 第 3 版或更新版本 &lt;https://gnu.org/licenses/gpl.html&gt;。
本软件是自由软件：您可以自由修改和重新发布它。
在法律允许的范围内没有任何担保。
</translation>
    </message>
    <message>
        <source>Report bugs to &lt;%1&gt;; home page: &lt;https://%2&gt;.
</source>
        <translation>请将错误报告发送至 &lt;%1&gt;；主页：&lt;https://%2&gt;。
</translation>
    </message>
    <message>
        <source>The PDF document that Qt %1 wrote has pages of a form this program does not know, so their size cannot be made exact</source>
        <translation>Qt %1 写出的 PDF 文档中页面的格式本程序不认识，无法把页面尺寸写准</translation>
    </message>
    <message>
        <source>&apos;%1&apos; has %2 digits, not six; it may have lost its leading zeros (%3)</source>
        <translation>“%1”只有 %2 位，可能丢了开头的 0（%3）</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not six digits</source>
        <translation>“%1”不是六位数字</translation>
    </message>
    <message>
        <source>%1 rows that cannot print were left out</source>
        <translation>%1 行不能打印，已略过</translation>
    </message>
    <message>
        <source>%1 rows cannot print, so nothing was printed; --skip-bad-rows prints the other %2</source>
        <translation>%1 行不能打印，因此什么也没有打印；--skip-bad-rows 可打印其余 %2 行</translation>
    </message>
    <message>
        <source>none of the rows chosen can print</source>
        <translation>所选的行没有一行能打印</translation>
    </message>
    <message>
        <source>print the list&apos;s good rows and name the bad ones (status 1)</source>
        <translation>打印地址表中能打印的行，并列出不能打印的行（退出状态 1）</translation>
    </message>
    <message>
        <source>--skip-bad-rows goes with --csv</source>
        <translation>--skip-bad-rows 只与 --csv 一起使用</translation>
    </message>
    <message>
        <source>row %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message>
        <source>column %1</source>
        <translation>第 %1 列</translation>
    </message>
    <message>
        <source>row %1, %2: %3</source>
        <translation>第 %1 行，%2：%3</translation>
    </message>
    <message>
        <source>not printed; checked again for a second try</source>
        <translation>未打印，已重新勾选，可以再打</translation>
    </message>
    <message>
        <source>unknown whether it printed: look at the printer before printing it again</source>
        <translation>状态无法得知：可能已经打印，请先查看打印机再决定是否重打</translation>
    </message>
    <message>
        <source>state or fault</source>
        <translation>状态或问题</translation>
    </message>
    <message>
        <source>No printer to print on</source>
        <translation>没有可用的打印机</translation>
    </message>
    <message>
        <source>Prints on %1</source>
        <translation>打印机：%1</translation>
    </message>
    <message>
        <source>Check &amp;all</source>
        <translation>全选(&amp;A)</translation>
    </message>
    <message>
        <source>Check &amp;none</source>
        <translation>全不选(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Invert the checks</source>
        <translation>反选(&amp;I)</translation>
    </message>
    <message>
        <source>, %1 with a postcode to look at</source>
        <translation>，%1 行的邮编需要检查</translation>
    </message>
    <message>
        <source>rows %1 are not in the list, which has no rows</source>
        <translation>第 %1 行不在地址表中：地址表没有行</translation>
    </message>
    <message>
        <source>rows %1 are not in the list (rows %2 to %3)</source>
        <translation>第 %1 行不在地址表中（地址表为第 %2 至 %3 行）</translation>
    </message>
    <message>
        <source>rows %1 cannot print and were not checked</source>
        <translation>第 %1 行不能打印，未勾选</translation>
    </message>
    <message>
        <source>its rows are left unchecked; look at the printer before printing them again</source>
        <translation>其行已取消勾选；再打印这些行之前，请先查看打印机是否已打印</translation>
    </message>
    <message>
        <source>job %1: its outcome cannot be known; %2</source>
        <translation>作业 %1 的状态无法得知；%2</translation>
    </message>
    <message>
        <source>the rows after it are still checked</source>
        <translation>其后的行仍勾选</translation>
    </message>
    <message>
        <source>%1 changed during the import; nothing was imported</source>
        <translation>导入期间 %1 已被修改；未导入任何联系人</translation>
    </message>
    <message>
        <source>%1: the address book is written as .vcf (vCard 4.0) or .csv</source>
        <translation>%1：通讯录只能导出为 .vcf（vCard 4.0）或 .csv</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no word after a name</source>
        <translation>“%1”不是姓名后的称谓</translation>
    </message>
    <message>
        <source>Qt&apos;s PostgreSQL driver is missing: install libqt6sql6-psql</source>
        <translation>缺少 Qt 的 PostgreSQL 驱动：请安装 libqt6sql6-psql</translation>
    </message>
    <message>
        <source>Qt&apos;s SQLite driver is missing: install libqt6sql6-sqlite</source>
        <translation>缺少 Qt 的 SQLite 驱动：请安装 libqt6sql6-sqlite</translation>
    </message>
    <message>
        <source>[AddressBook] Port %1 is no port number</source>
        <translation>[AddressBook] 的 Port %1 不是端口号</translation>
    </message>
    <message>
        <source>[AddressBook] holds a password: remove it and keep it in ~/.pgpass or a service file</source>
        <translation>[AddressBook] 中有密码：请删除，并将密码保存在 ~/.pgpass 或服务文件中</translation>
    </message>
    <message>
        <source>a card begins inside the card of line %1</source>
        <translation>第 %1 行的名片内又开始了一张名片</translation>
    </message>
    <message>
        <source>a line is longer than %1 bytes</source>
        <translation>有一行超过 %1 字节</translation>
    </message>
    <message>
        <source>cannot make the folder of the address book %1</source>
        <translation>无法创建通讯录 %1 的文件夹</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>无法打开 %1：%2</translation>
    </message>
    <message>
        <source>cannot reach the address book server %1: %2</source>
        <translation>无法连接通讯录服务器 %1：%2</translation>
    </message>
    <message>
        <source>cannot reach the address book server %1: %2; nothing was changed</source>
        <translation>无法连接通讯录服务器 %1：%2；未做任何更改</translation>
    </message>
    <message>
        <source>cannot read %1: %2</source>
        <translation>无法读取 %1：%2</translation>
    </message>
    <message>
        <source>cannot read the vCard file: %1</source>
        <translation>无法读取 vCard 文件：%1</translation>
    </message>
    <message>
        <source>cannot write the group&apos;s list: %1</source>
        <translation>无法写入分组的列表：%1</translation>
    </message>
    <message>
        <source>the address book %1 failed: %2</source>
        <translation>通讯录 %1 出错：%2</translation>
    </message>
    <message>
        <source>the address book %1 has schema %2, newer than this program&apos;s %3</source>
        <translation>通讯录 %1 的结构版本为 %2，比本程序的 %3 新</translation>
    </message>
    <message>
        <source>the address book %1 is in use by another program and stayed locked for %2 s; nothing was changed, try again</source>
        <translation>通讯录 %1 正被其他程序使用，锁定超过 %2 秒；未做任何更改，请重试</translation>
    </message>
    <message>
        <source>the card has no END:VCARD</source>
        <translation>名片缺少 END:VCARD</translation>
    </message>
    <message>
        <source>the card is larger than %1 bytes</source>
        <translation>名片超过 %1 字节</translation>
    </message>
    <message>
        <source>the file holds no vCard (BEGIN:VCARD)</source>
        <translation>文件中没有 vCard（BEGIN:VCARD）</translation>
    </message>
    <message>
        <source>the file is larger than %1 MB</source>
        <translation>文件超过 %1 MB</translation>
    </message>
    <message>
        <source>the list is too large</source>
        <translation>列表太大</translation>
    </message>
    <message>
        <source>one envelope per contact of the address book&apos;s group NAME</source>
        <translation>为通讯录分组 NAME 中的每个联系人打印一个信封</translation>
    </message>
    <message>
        <source>print to the one contact of the address book that TEXT finds</source>
        <translation>打印给通讯录中用 TEXT 查到的唯一联系人</translation>
    </message>
    <message>
        <source>write the address book to FILE (.vcf or .csv) and print nothing</source>
        <translation>将通讯录写入 FILE（.vcf 或 .csv），不打印</translation>
    </message>
    <message>
        <source>add a vCard, CSV, TSV, .xlsx or .ods file&apos;s contacts to the
address book, merging duplicates, and print nothing</source>
        <translation>将 vCard、CSV、TSV、.xlsx 或 .ods 文件中的联系人加入
通讯录，合并重复项，不打印</translation>
    </message>
    <message>
        <source>%1 contacts added to %2, %3 merged into contacts of the same name and address</source>
        <translation>已向 %2 添加 %1 个联系人，%3 个并入姓名和地址相同的联系人</translation>
    </message>
    <message>
        <source>%1 contacts written to %2</source>
        <translation>已将 %1 个联系人写入 %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; matches several contacts; give more of one:%2</source>
        <translation>“%1”查到多个联系人，请输入更多内容：%2</translation>
    </message>
    <message>
        <source>no contact of the address book matches &apos;%1&apos;</source>
        <translation>通讯录中没有与“%1”相符的联系人</translation>
    </message>
    <message>
        <source>the address book has no contact in the group &apos;%1&apos;</source>
        <translation>通讯录的分组“%1”中没有联系人</translation>
    </message>
    <message>
        <source>--contact, --group and --csv go one at a time</source>
        <translation>--contact、--group 和 --csv 只能选用其一</translation>
    </message>
    <message>
        <source>--import-contacts and --export-contacts print nothing and go one at a time, alone</source>
        <translation>--import-contacts 和 --export-contacts 不打印，只能单独使用其一</translation>
    </message>
    <message>
        <source>group %1</source>
        <translation>分组 %1</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; has no feed &quot;%2&quot;; its feeds are %3</source>
        <translation>打印机“%1”没有进纸“%2”；它的进纸有 %3</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; has no media type &quot;%2&quot;; its types are %3</source>
        <translation>打印机“%1”没有介质类型“%2”；它的介质类型有 %3</translation>
    </message>
    <message>
        <source>the printer&apos;s default, %1</source>
        <translation>打印机的默认值 %1</translation>
    </message>
    <message>
        <source> (%1)</source>
        <translation>（%1）</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; takes %2 from none of its feeds: %3</source>
        <translation>打印机“%1”的任何进纸都不接受 %2：%3</translation>
    </message>
    <message>
        <source>its description allows none of its envelope feeds with this size</source>
        <translation>其描述不允许此尺寸使用它的任何信封进纸</translation>
    </message>
    <message>
        <source>it has no envelope feed</source>
        <translation>它没有信封进纸</translation>
    </message>
    <message>
        <source>its description allows its envelope type neither with this size nor with the feed</source>
        <translation>其描述不允许此尺寸或此进纸使用它的信封介质类型</translation>
    </message>
    <message>
        <source>it has no envelope media type</source>
        <translation>它没有信封介质类型</translation>
    </message>
    <message>
        <source>the printer&apos;s driver needs HP&apos;s own plugin, which is not installed: install it with &quot;hp-plugin -i&quot;</source>
        <translation>打印机的驱动程序需要尚未安装的 HP 专有插件：请用“hp-plugin -i”安装</translation>
    </message>
    <message>
        <source>the printer: %1</source>
        <translation>打印机：%1</translation>
    </message>
    <message>
        <source>job-printing</source>
        <translation>正在打印</translation>
    </message>
    <message>
        <source>job-incoming</source>
        <translation>正在接收</translation>
    </message>
    <message>
        <source>job-queued</source>
        <translation>排队中</translation>
    </message>
    <message>
        <source>job-hold-until-specified</source>
        <translation>挂起至指定时间</translation>
    </message>
    <message>
        <source>job-stopped</source>
        <translation>作业已停止</translation>
    </message>
    <message>
        <source>printer-stopped</source>
        <translation>打印机已停止</translation>
    </message>
    <message>
        <source>printer-stopped-partly</source>
        <translation>打印机部分停止</translation>
    </message>
    <message>
        <source>processing-to-stop-point</source>
        <translation>正在处理至停止点</translation>
    </message>
    <message>
        <source>job-canceled-by-user</source>
        <translation>由用户取消</translation>
    </message>
    <message>
        <source>job-canceled-by-operator</source>
        <translation>由管理员取消</translation>
    </message>
    <message>
        <source>job-canceled-at-device</source>
        <translation>在打印机上取消</translation>
    </message>
    <message>
        <source>aborted-by-system</source>
        <translation>被系统中止</translation>
    </message>
    <message>
        <source>job-aborted-by-system</source>
        <translation>被系统中止</translation>
    </message>
    <message>
        <source>job-completed-successfully</source>
        <translation>顺利完成</translation>
    </message>
    <message>
        <source>job-completed-with-errors</source>
        <translation>完成但有错误</translation>
    </message>
    <message>
        <source>document-format-error</source>
        <translation>文档格式错误</translation>
    </message>
    <message>
        <source>job-data-insufficient</source>
        <translation>作业数据不足</translation>
    </message>
    <message>
        <source>state unknown</source>
        <translation>状态不明</translation>
    </message>
    <message>
        <source>media-empty</source>
        <translation>缺纸</translation>
    </message>
    <message>
        <source>media-needed</source>
        <translation>需要装纸</translation>
    </message>
    <message>
        <source>media-jam</source>
        <translation>卡纸</translation>
    </message>
    <message>
        <source>toner-low</source>
        <translation>墨粉不足</translation>
    </message>
    <message>
        <source>toner-empty</source>
        <translation>墨粉用完</translation>
    </message>
    <message>
        <source>door-open</source>
        <translation>机盖打开</translation>
    </message>
    <message>
        <source>offline-report</source>
        <translation>脱机</translation>
    </message>
    <message>
        <source>connecting-to-device</source>
        <translation>正在连接打印机</translation>
    </message>
    <message>
        <source>shutdown</source>
        <translation>已关机</translation>
    </message>
    <message>
        <source>Printer: </source>
        <translation>打印机：</translation>
    </message>
    <message>
        <source>Printer: the print service cannot be reached</source>
        <translation>打印机：打印服务无法连接</translation>
    </message>
    <message>
        <source>Printer: %1</source>
        <translation>打印机：%1</translation>
    </message>
    <message>
        <source>Printer: no default printer</source>
        <translation>打印机：没有默认打印机</translation>
    </message>
    <message>
        <source>Printer: %1 (not found)</source>
        <translation>打印机：%1（找不到）</translation>
    </message>
    <message>
        <source>P&amp;rinter…</source>
        <translation>打印机(&amp;R)…</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>选项(&amp;O)</translation>
    </message>
    <message>
        <source>Print the &amp;notice line</source>
        <translation>打印提示行(&amp;N)</translation>
    </message>
    <message>
        <source>Write &amp;top to bottom</source>
        <translation>竖写(&amp;T)</translation>
    </message>
    <message>
        <source>Address &amp;list…</source>
        <translation>地址表(&amp;L)…</translation>
    </message>
    <message>
        <source>Pre&amp;view</source>
        <translation>预览(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Calibrate…</source>
        <translation>校准(&amp;C)…</translation>
    </message>
    <message>
        <source>%1: %2 had been changed by another program since this window read the file; this window&apos;s values were kept</source>
        <translation>%1：另一个程序在本窗口读取该文件后改动了 %2；已保留本窗口的值</translation>
    </message>
    <message>
        <source>%1 x %2 mm</source>
        <translation>%1 x %2 毫米</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>paper %1, the size of the envelope&apos;s sheet</source>
        <translation>纸张 %1，与信封纸同尺寸</translation>
    </message>
    <message>
        <source>custom paper %1</source>
        <translation>自定义纸张 %1</translation>
    </message>
    <message>
        <source>paper %1: the printer has no paper of %2; this is the smallest size that holds it, and the envelope prints at its top-left corner, which the printer centres</source>
        <translation>纸张 %1：打印机没有 %2的纸张，这是能容纳它的最小尺寸，信封印在其左上角，打印机会把它居中</translation>
    </message>
    <message>
        <source>paper %1: the printer has no paper of %2; this is the smallest size that holds it, and the envelope prints at its top-left corner</source>
        <translation>纸张 %1：打印机没有 %2的纸张，这是能容纳它的最小尺寸，信封印在其左上角</translation>
    </message>
    <message>
        <source>paper %1, sent as it is (the printer knows no sizes)</source>
        <translation>纸张 %1，原样送出（该打印机不区分纸张）</translation>
    </message>
    <message>
        <source>the default feed</source>
        <translation>默认进纸</translation>
    </message>
    <message>
        <source>feed %1</source>
        <translation>进纸 %1</translation>
    </message>
    <message>
        <source>the default media type</source>
        <translation>默认介质类型</translation>
    </message>
    <message>
        <source>media type %1</source>
        <translation>介质类型 %1</translation>
    </message>
    <message>
        <source>%1; %2, %3</source>
        <translation>%1；%2，%3</translation>
    </message>
    <message>
        <source>&quot;%1&quot; starts at %2 x %3 mm, in the printer&apos;s unprintable %4 margin (%5 mm)</source>
        <translation>“%1”从 %2 x %3 毫米处开始，落在打印机不能打印的%4边距（%5 毫米）内</translation>
    </message>
    <message>
        <source>the printer %1 is paused; the job prints once it is resumed</source>
        <translation>打印机 %1 已暂停，作业要等它恢复后才打印</translation>
    </message>
    <message>
        <source>the printer %1 rejects jobs</source>
        <translation>打印机 %1 拒绝作业</translation>
    </message>
    <message>
        <source>not printed</source>
        <translation>未能打印</translation>
    </message>
    <message>
        <source>the print service cannot say how the job stands</source>
        <translation>打印服务无法说明作业的状态</translation>
    </message>
    <message>
        <source>job %1 %2</source>
        <translation>作业 %1 %2</translation>
    </message>
    <message>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>已暂停</translation>
    </message>
    <message>
        <source>ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>rejecting jobs</source>
        <translation>拒绝作业</translation>
    </message>
    <message>
        <source>, </source>
        <translation>，</translation>
    </message>
    <message>
        <source>; </source>
        <translation>；</translation>
    </message>
    <message>
        <source>Choose a printer</source>
        <translation>选择打印机</translation>
    </message>
    <message>
        <source>Looking for printers…</source>
        <translation>正在查找打印机…</translation>
    </message>
    <message>
        <source>The system&apos;s default printer (looked up at each Print)</source>
        <translation>系统默认打印机（每次打印时查找）</translation>
    </message>
    <message>
        <source>No printers were found.</source>
        <translation>没有找到打印机。</translation>
    </message>
    <message>
        <source>The printers cannot be listed: %1</source>
        <translation>无法列出打印机：%1</translation>
    </message>
    <message>
        <source>Usage: quillora [SETTINGS.ini]
Prints the addressing of a Chinese postal envelope; the window keeps its
fields in SETTINGS.ini, or by default in QLR0.ini (see quillora(1)).

  --help     show this help
  --version  show the version
</source>
        <translation>用法：quillora [SETTINGS.ini]
打印中国邮政信封上的收信人和发信人；窗口把各栏保存在
SETTINGS.ini 中，默认保存在 QLR0.ini 中（见 quillora(1)）。

  --help     显示本帮助
  --version  显示版本
</translation>
    </message>
    <message>
        <source>The stored calibration cannot be read; OK replaces it with the values below.</source>
        <translation>已存的校准无法读取；按“确定”将以下面的值取代它。</translation>
    </message>
    <message>
        <source>The calibration stored in the settings file cannot be read.</source>
        <translation>无法读取设置文件中已存的校准。</translation>
    </message>
    <message>
        <source>Calibrate the printer</source>
        <translation>校准打印机</translation>
    </message>
    <message>
        <source>Printer: none available</source>
        <translation>打印机：没有可用的打印机</translation>
    </message>
    <message>
        <source>Put an envelope into the printer and print the test page. Measure how far the two crosses lie from the envelope&apos;s left and top edges: the shift is the distance labelled beside a cross less the distance measured. Choose 180° when everything came out upside down.</source>
        <translation>先把信封放进打印机，打印测试页。用尺子量出两个十字离信封左边和上边的距离：偏移等于十字旁标注的距离减去量得的距离。全部上下颠倒时选 180°。</translation>
    </message>
    <message>
        <source>Print the &amp;test page</source>
        <translation>打印测试页(&amp;T)</translation>
    </message>
    <message>
        <source>0° (not turned)</source>
        <translation>0°（不旋转）</translation>
    </message>
    <message>
        <source>180° (upside down)</source>
        <translation>180°（上下颠倒）</translation>
    </message>
    <message>
        <source>The test page went to %1; the window&apos;s status bar says how it fares.</source>
        <translation>测试页已送往 %1，结果见窗口的状态栏。</translation>
    </message>
    <message>
        <source>Shift &amp;right (mm):</source>
        <translation>向右偏移（毫米）(&amp;R)：</translation>
    </message>
    <message>
        <source>Shift &amp;down (mm):</source>
        <translation>向下偏移（毫米）(&amp;D)：</translation>
    </message>
    <message>
        <source>T&amp;urn:</source>
        <translation>旋转(&amp;U)：</translation>
    </message>
    <message>
        <source>&amp;Feed:</source>
        <translation>进纸(&amp;F)：</translation>
    </message>
    <message>
        <source>&amp;Media type:</source>
        <translation>介质类型(&amp;M)：</translation>
    </message>
    <message>
        <source>The shift right</source>
        <translation>向右偏移</translation>
    </message>
    <message>
        <source>The shift down</source>
        <translation>向下偏移</translation>
    </message>
    <message>
        <source>%1 must be millimetres, such as 1.5 or -0.5, of at most %2 either way, not &quot;%3&quot;.</source>
        <translation>%1须为毫米数，例如 1.5 或 -0.5，绝对值不超过 %2，而不是“%3”。</translation>
    </message>
    <message>
        <source>The feed</source>
        <translation>进纸</translation>
    </message>
    <message>
        <source>The media type</source>
        <translation>介质类型</translation>
    </message>
    <message>
        <source>%1 must be a name of letters, digits, &quot;-&quot;, &quot;_&quot; and &quot;.&quot;, not &quot;%2&quot;.</source>
        <translation>%1须为由字母、数字、“-”、“_”和“.”组成的名称，而不是“%2”。</translation>
    </message>
    <message>
        <source>The calibration was not saved.</source>
        <translation>校准未保存。</translation>
    </message>
    <message>
        <source>Such a shift would move &quot;%1&quot; off the sheet, to %2 x %3 mm.</source>
        <translation>这样的偏移会把“%1”移出纸张，移到 %2 x %3 毫米处。</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Preview (asking the printer for its margins…)</source>
        <translation>预览（正在向打印机询问其边距…）</translation>
    </message>
    <message>
        <source>Address &amp;book…</source>
        <translation>通讯录(&amp;B)…</translation>
    </message>
    <message>
        <source>&amp;Size</source>
        <translation>尺寸(&amp;S)</translation>
    </message>
    <message>
        <source>%1 (%2 x %3 mm)</source>
        <translation>%1（%2 x %3 毫米）</translation>
    </message>
    <message>
        <source>%1 more (see the tool tip)</source>
        <translation>另有 %1 条（见提示）</translation>
    </message>
    <message>
        <source>Margins for the post office</source>
        <translation>按国标设置边距</translation>
    </message>
    <message>
        <source>Positions that keep the post office&apos;s machine-reading and barcode zones clear</source>
        <translation>按国家标准留出邮政机器识别区和条码区的打印位置</translation>
    </message>
    <message>
        <source>Check for the post office&apos;s &amp;machines</source>
        <translation>检查邮政机器识别区和邮编(&amp;M)</translation>
    </message>
    <message>
        <source>Warns of texts in the post office&apos;s machine-reading and barcode zones and of a postcode of another province</source>
        <translation>提醒落在邮政机器识别区、条码区内的文字，以及属于别省的邮编</translation>
    </message>
    <message>
        <source>&amp;Word after the name</source>
        <translation>姓名后的称谓(&amp;W)</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>（无）</translation>
    </message>
    <message>
        <source>, %1 whose envelope has warnings</source>
        <translation>，其中 %1 行的信封有提醒</translation>
    </message>
    <message>
        <source>New contact</source>
        <translation>新建联系人</translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>编辑联系人</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>姓名：</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>地址：</translation>
    </message>
    <message>
        <source>Postcode:</source>
        <translation>邮编：</translation>
    </message>
    <message>
        <source>Phone:</source>
        <translation>电话：</translation>
    </message>
    <message>
        <source>Word after the name:</source>
        <translation>称谓：</translation>
    </message>
    <message>
        <source>Organisation:</source>
        <translation>单位：</translation>
    </message>
    <message>
        <source>Groups:</source>
        <translation>分组：</translation>
    </message>
    <message>
        <source>Note:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Address book - %1</source>
        <translation>通讯录 - %1</translation>
    </message>
    <message>
        <source>Search: name, address, phone, organisation, or pinyin (zhangsan, zs)</source>
        <translation>搜索：姓名、地址、电话、单位，或拼音（zhangsan、zs）</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>地址</translation>
    </message>
    <message>
        <source>Postcode</source>
        <translation>邮编</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>电话</translation>
    </message>
    <message>
        <source>Organisation</source>
        <translation>单位</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>&amp;Recipient</source>
        <translation>收信人(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Sender</source>
        <translation>发信人(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Manage senders…</source>
        <translation>管理发信人(&amp;M)…</translation>
    </message>
    <message>
        <source>&amp;Print chosen…</source>
        <translation>打印所选(&amp;P)…</translation>
    </message>
    <message>
        <source>&amp;New…</source>
        <translation>新建(&amp;N)…</translation>
    </message>
    <message>
        <source>&amp;Edit…</source>
        <translation>编辑(&amp;E)…</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>删除(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Import…</source>
        <translation>导入(&amp;I)…</translation>
    </message>
    <message>
        <source>E&amp;xport…</source>
        <translation>导出(&amp;X)…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>查找：</translation>
    </message>
    <message>
        <source>Group:</source>
        <translation>分组：</translation>
    </message>
    <message>
        <source>Recent recipients:</source>
        <translation>最近的收信人：</translation>
    </message>
    <message>
        <source>Sender:</source>
        <translation>发信人：</translation>
    </message>
    <message>
        <source>Import contacts</source>
        <translation>导入联系人</translation>
    </message>
    <message>
        <source>Contacts (*.vcf *.vcard *.csv *.tsv *.txt *.xlsx *.ods);;All files (*)</source>
        <translation>联系人 (*.vcf *.vcard *.csv *.tsv *.txt *.xlsx *.ods);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Address book</source>
        <translation>通讯录</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>No contact found</source>
        <translation>没有找到联系人</translation>
    </message>
    <message>
        <source>%1 contacts found</source>
        <translation>找到 %1 个联系人</translation>
    </message>
    <message>
        <source>%1 (default)</source>
        <translation>%1（默认）</translation>
    </message>
    <message>
        <source>(no sender yet: add one with Manage senders…)</source>
        <translation>（还没有发信人：用“管理发信人”添加）</translation>
    </message>
    <message>
        <source>%1 was deleted by someone else. Save your changes as a new contact?</source>
        <translation>%1 已被别人删除。要把您的修改另存为新联系人吗？</translation>
    </message>
    <message>
        <source>Save as a new contact</source>
        <translation>另存为新联系人</translation>
    </message>
    <message>
        <source>Give up</source>
        <translation>放弃</translation>
    </message>
    <message>
        <source>Someone else changed this contact while you edited it:

Theirs: %1
Yours: %2</source>
        <translation>别人在您编辑时修改了这个联系人：

他们的：%1
您的：%2</translation>
    </message>
    <message>
        <source>Write mine over theirs</source>
        <translation>用我的覆盖</translation>
    </message>
    <message>
        <source>Keep theirs</source>
        <translation>保留他们的</translation>
    </message>
    <message>
        <source>Edit again</source>
        <translation>再改一改</translation>
    </message>
    <message>
        <source>%1

Your changes are kept; you can save them again.</source>
        <translation>%1

您的修改还在，可以再保存一次。</translation>
    </message>
    <message>
        <source>Delete %1 contacts?</source>
        <translation>删除 %1 个联系人吗？</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>%1 was changed by someone else and not deleted.</source>
        <translation>%1 已被别人修改，未删除。</translation>
    </message>
    <message>
        <source>%1 contacts have the name and address of one in the address book (such as %2).</source>
        <translation>%1 个联系人的姓名和地址与通讯录中的相同（如 %2）。</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>合并</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>都保留</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
    <message>
        <source>Cancel the import</source>
        <translation>取消导入</translation>
    </message>
    <message>
        <source>Imported: %1 added, %2 merged, %3 skipped</source>
        <translation>已导入：新增 %1，合并 %2，跳过 %3</translation>
    </message>
    <message>
        <source>Export the address book</source>
        <translation>导出通讯录</translation>
    </message>
    <message>
        <source>New sender</source>
        <translation>新建发信人</translation>
    </message>
    <message>
        <source>Edit sender</source>
        <translation>编辑发信人</translation>
    </message>
    <message>
        <source>such as a department</source>
        <translation>例如一个部门</translation>
    </message>
    <message>
        <source>The default sender</source>
        <translation>默认发信人</translation>
    </message>
    <message>
        <source>Called:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Senders</source>
        <translation>发信人</translation>
    </message>
    <message>
        <source>Make de&amp;fault</source>
        <translation>设为默认(&amp;F)</translation>
    </message>
    <message>
        <source>%1: %2, %3 %4</source>
        <translation>%1：%2，%3 %4</translation>
    </message>
    <message>
        <source>Delete the sender %1?</source>
        <translation>删除发信人 %1 吗？</translation>
    </message>
    <message>
        <source>the address book has no sender</source>
        <translation>通讯录中没有发信人</translation>
    </message>
    <message>
        <source>no sender of the address book is called &apos;%1&apos;; its senders:%2</source>
        <translation>通讯录中没有名为“%1”的发信人；其发信人有：%2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; matches several senders; give more of one:%2</source>
        <translation>“%1”匹配多个发信人；请写得更完整：%2</translation>
    </message>
    <message>
        <source>take the sender from the address book&apos;s sender NAME (a department)</source>
        <translation>发信人取自通讯录中名为 NAME 的发信人（如一个部门）</translation>
    </message>
    <message>
        <source>take the sender from the address book&apos;s default sender</source>
        <translation>发信人取自通讯录的默认发信人</translation>
    </message>
    <message>
        <source>--sender and --default-sender go one at a time</source>
        <translation>--sender 与 --default-sender 只能选其一</translation>
    </message>
    <message>
        <source>address the envelope abroad in Latin letters, the country on the
last line, on a C6, DL, C5 or C4 envelope</source>
        <translation>用拉丁字母书写寄往国外的信封，国名在最后一行，
用 C6、DL、C5 或 C4 信封</translation>
    </message>
    <message>
        <source>with --international: the recipient&apos;s country; a list&apos;s Country column</source>
        <translation>与 --international 同用：收信人的国家；地址表用“国家”列</translation>
    </message>
    <message>
        <source>with --international: the sender&apos;s country (default %1)</source>
        <translation>与 --international 同用：发信人的国家（默认 %1）</translation>
    </message>
    <message>
        <source>--country and --sender-country go with --international</source>
        <translation>--country 和 --sender-country 须与 --international 同用</translation>
    </message>
    <message>
        <source>An envelope abroad is one of the international sizes: C6, DL, C5 or C4</source>
        <translation>寄往国外的信封须为国际尺寸：C6、DL、C5 或 C4</translation>
    </message>
    <message>
        <source>An envelope abroad needs the recipient&apos;s country</source>
        <translation>寄往国外的信封须写明收信人的国家</translation>
    </message>
    <message>
        <source>&amp;International envelope</source>
        <translation>国际信封(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Countries…</source>
        <translation>国家(&amp;C)…</translation>
    </message>
    <message>
        <source>Countries</source>
        <translation>国家</translation>
    </message>
    <message>
        <source>&amp;Recipient&apos;s country:</source>
        <translation>收信人国家(&amp;R)：</translation>
    </message>
    <message>
        <source>&amp;Sender&apos;s country:</source>
        <translation>发信人国家(&amp;S)：</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>%1 (the printer has none of this name)</source>
        <translation>%1（打印机没有此名称）</translation>
    </message>
    <message>
        <source>Asking the printer for its feeds and media types…</source>
        <translation>正在向打印机询问其进纸方式和介质类型…</translation>
    </message>
    <message>
        <source>The printer&apos;s feeds and media types cannot be listed: %1</source>
        <translation>无法列出打印机的进纸方式和介质类型：%1</translation>
    </message>
    <message>
        <source>the top edge</source>
        <translation>顶边</translation>
    </message>
    <message>
        <source>the stamp&apos;s edge (right)</source>
        <translation>贴邮票的一边（右边）</translation>
    </message>
    <message>
        <source>the bottom edge</source>
        <translation>底边</translation>
    </message>
    <message>
        <source>the left edge</source>
        <translation>左边</translation>
    </message>
    <message>
        <source>Address side up</source>
        <translation>地址面朝上</translation>
    </message>
    <message>
        <source>Address side down</source>
        <translation>地址面朝下</translation>
    </message>
    <message>
        <source>%1, %2 first into the feed; the flap, on the back, along %3</source>
        <translation>%1，%2先送入进纸口；封舌在背面，沿%3</translation>
    </message>
    <message>
        <source> (the printer does not say; most envelope feeds take it so)</source>
        <translation>（打印机未说明；多数信封进纸口如此）</translation>
    </message>
    <message>
        <source>row %1: the envelope&apos;s size differs from the first printable row&apos;s; a list prints one size only</source>
        <translation>第 %1 行：信封尺寸与第一个可打印的行不同，一个地址表只印一种尺寸</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <translation>%1为空</translation>
    </message>
    <message>
        <source>%1 %2 is not a number</source>
        <translation>%1%2不是数字</translation>
    </message>
    <message>
        <source>%1 %2 is out of range</source>
        <translation>%1%2超出范围</translation>
    </message>
    <message>
        <source>%1 %2 is too long to print</source>
        <translation>%1%2太长，无法打印</translation>
    </message>
    <message>
        <source>Row</source>
        <translation>行</translation>
    </message>
    <message>
        <source>Print an address list</source>
        <translation>打印地址表</translation>
    </message>
    <message>
        <source>&amp;Open an address list…</source>
        <translation>打开地址表(&amp;O)…</translation>
    </message>
    <message>
        <source>No address list open yet: CSV, TSV (GB18030 or UTF-8), .xlsx or .ods</source>
        <translation>尚未打开地址表：CSV、TSV（GB18030 或 UTF-8）、.xlsx 或 .ods</translation>
    </message>
    <message>
        <source>Row ran&amp;ges:</source>
        <translation>行范围(&amp;G)：</translation>
    </message>
    <message>
        <source>for example 2-20,35,40-</source>
        <translation>例如 2-20,35,40-</translation>
    </message>
    <message>
        <source>Chec&amp;k these rows</source>
        <translation>勾选这些行(&amp;K)</translation>
    </message>
    <message>
        <source>Envelopes per &amp;job:</source>
        <translation>每个作业的信封数(&amp;J)：</translation>
    </message>
    <message>
        <source>How many envelopes go into the feeder at a time, usually 10 to 50</source>
        <translation>一次放进进纸器的信封数，通常 10 到 50 个</translation>
    </message>
    <message>
        <source>&amp;Print the checked rows</source>
        <translation>打印勾选的行(&amp;P)</translation>
    </message>
    <message>
        <source>Open an address list</source>
        <translation>打开地址表</translation>
    </message>
    <message>
        <source>Address lists (*.csv *.tsv *.txt *.xlsx *.ods);;All files (*)</source>
        <translation>地址表 (*.csv *.tsv *.txt *.xlsx *.ods);;所有文件 (*)</translation>
    </message>
    <message>
        <source>%1: %2 rows</source>
        <translation>%1：%2 行</translation>
    </message>
    <message>
        <source>, %1 of which cannot print</source>
        <translation>，其中 %1 行不能打印</translation>
    </message>
    <message>
        <source>The rows are given wrongly (%1): write them as 2-20,35,40-</source>
        <translation>行范围有误（%1）：应写作 2-20,35,40-</translation>
    </message>
    <message>
        <source>No printable row is checked</source>
        <translation>没有勾选可打印的行</translation>
    </message>
    <message>
        <source>Preparing the first job…</source>
        <translation>正在准备第 1 个作业…</translation>
    </message>
    <message>
        <source>job %1/%2 (rows %3–%4, %5 envelopes)</source>
        <translation>作业 %1/%2（第 %3–%4 行，%5 个信封）</translation>
    </message>
    <message>
        <source>Cancelled: the other rows are still checked and can be printed again</source>
        <translation>已取消：其余的行仍勾选，可以再打</translation>
    </message>
    <message>
        <source>Every job printed</source>
        <translation>全部作业已打印</translation>
    </message>
    <message>
        <source>sending…</source>
        <translation>正在送出…</translation>
    </message>
    <message>
        <source>not printed (%1)</source>
        <translation>未能打印（%1）</translation>
    </message>
    <message>
        <source>%1: the printer&apos;s calibration moves a text off the sheet</source>
        <translation>%1：打印机的校准把文字移出了纸张</translation>
    </message>
    <message>
        <source>job %1 sent, waiting for it to print…</source>
        <translation>作业 %1 已送出，等待打印…</translation>
    </message>
    <message>
        <source>cancelling job %1…</source>
        <translation>正在取消作业 %1…</translation>
    </message>
    <message>
        <source>job %1 cancelled</source>
        <translation>作业 %1 已取消</translation>
    </message>
    <message>
        <source>job %1 %2, no longer waited for; %3</source>
        <translation>作业 %1 %2，不再等待；%3</translation>
    </message>
    <message>
        <source>The rows not printed are still checked and can be printed again</source>
        <translation>未打印的行仍勾选，可以再打</translation>
    </message>
    <message>
        <source>sending the job…</source>
        <translation>正在送出作业…</translation>
    </message>
    <message>
        <source>Printer: %1 (the print service does not answer)</source>
        <translation>打印机：%1（打印服务没有应答）</translation>
    </message>
    <message>
        <source>Printer: the print service does not answer</source>
        <translation>打印机：打印服务没有应答</translation>
    </message>
    <message>
        <source>&amp;Addresses</source>
        <translation>地址(&amp;A)</translation>
    </message>
    <message>
        <source>&quot;%1&quot;</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>--vertical and --international go one at a time</source>
        <translation>--vertical 与 --international 只能选其一</translation>
    </message>
    <message>
        <source>with --vertical: put a block at MM instead of where SETTINGS.ini or
the size puts it (repeatable); KEY is one of
%1</source>
        <translation>与 --vertical 同用：把一处放在 MM 毫米，而不是 SETTINGS.ini 或
尺寸所定的位置（可重复）；KEY 为以下之一：
%1</translation>
    </message>
    <message>
        <source>--vertical-set takes KEY=MM with a key its help lists, not &apos;%1&apos;</source>
        <translation>--vertical-set 需要 KEY=MM，KEY 为其帮助所列之一，而不是“%1”</translation>
    </message>
    <message>
        <source>--vertical-set goes with --vertical</source>
        <translation>--vertical-set 只与 --vertical 一起使用</translation>
    </message>
    <message>
        <source>--vertical-set: %1</source>
        <translation>--vertical-set：%1</translation>
    </message>
    <message>
        <source>%1 at %2 mm lies off the %3 mm envelope written top to bottom</source>
        <translation>%1 为 %2 毫米，超出了 %3 毫米的竖写信封</translation>
    </message>
    <message>
        <source>The vertical position in %1 [%2] %3 is not a number of millimetres: %4</source>
        <translation>%1 [%2] 中的竖写位置 %3 不是毫米数：%4</translation>
    </message>
    <message>
        <source>The vertical position in %1 [%2] %3 lies off the %4 mm envelope: %5</source>
        <translation>%1 [%2] 中的竖写位置 %3 超出了 %4 毫米的信封：%5</translation>
    </message>
    <message>
        <source>Vertical &amp;positions…</source>
        <translation>竖写位置(&amp;P)…</translation>
    </message>
    <message>
        <source>Vertical positions</source>
        <translation>竖写位置</translation>
    </message>
    <message>
        <source>Recipient&apos;s address</source>
        <translation>收信人地址</translation>
    </message>
    <message>
        <source>Recipient&apos;s name</source>
        <translation>收信人姓名（签条）</translation>
    </message>
    <message>
        <source>Sender</source>
        <translation>发信人</translation>
    </message>
    <message>
        <source>Recipient&apos;s postcode</source>
        <translation>收信人邮编</translation>
    </message>
    <message>
        <source>Sender&apos;s postcode</source>
        <translation>发信人邮编</translation>
    </message>
    <message>
        <source>From the left</source>
        <translation>左边距</translation>
    </message>
    <message>
        <source>From the top</source>
        <translation>上边距</translation>
    </message>
    <message>
        <source>Column length</source>
        <translation>列长</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1，%2</translation>
    </message>
    <message>
        <source>Millimetres on the %1 x %2 mm envelope standing, from its top-left corner; each block from the top-left corner of its first, rightmost column.</source>
        <translation>单位为毫米，从竖放的 %1 x %2 毫米信封左上角量起；每一处从其第一列（最右一列）的左上角量起。</translation>
    </message>
    <message>
        <source>The envelope&apos;s length, width and character height must be numbers.</source>
        <translation>信封的长度、宽度和字高须为数字。</translation>
    </message>
    <message>
        <source>&amp;Automatic positions</source>
        <translation>自动位置(&amp;A)</translation>
    </message>
    <message>
        <source> OK replaces them with the values below.</source>
        <translation>按“确定”将以下面的值取代它们。</translation>
    </message>
    <message>
        <source> The positions were not saved.</source>
        <translation>位置未保存。</translation>
    </message>
    <message>
        <source>%1 must be millimetres, such as 12.5, not &quot;%2&quot;.</source>
        <translation>%1须为毫米数，例如 12.5，而不是“%2”。</translation>
    </message>
    <message>
        <source>%1 at %2 mm lies off the %3 x %4 mm envelope standing.</source>
        <translation>%1为 %2 毫米，超出了竖放的 %3 x %4 毫米信封。</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1。</translation>
    </message>
    <message>
        <source>The print job was abandoned before it was sent</source>
        <translation>打印作业在送出之前已放弃</translation>
    </message>
    <message>
        <source>A job is still being sent to the printer. Leaving now abandons it, and it is not printed.</source>
        <translation>作业还在送往打印机。现在退出就放弃这个作业，它不会打印。</translation>
    </message>
    <message>
        <source>Exit once it is sent</source>
        <translation>送出后退出</translation>
    </message>
    <message>
        <source>Abandon it and exit</source>
        <translation>放弃作业并退出</translation>
    </message>
    <message>
        <source>Stay</source>
        <translation>不退出</translation>
    </message>
    <message>
        <source>wait up to SECONDS in all for the scheduler with each job, its
outcome included (1 to %1, default %2)</source>
        <translation>每个作业连同等待其结果，最多等待打印服务 SECONDS 秒
（1 至 %1，默认 %2）</translation>
    </message>
    <message>
        <source>--wait takes a whole number of seconds from 1 to %1</source>
        <translation>--wait 需要 1 至 %1 的整数秒数</translation>
    </message>
    <message>
        <source>--wait and --no-wait exclude each other</source>
        <translation>--wait 和 --no-wait 不能同时使用</translation>
    </message>
    <message>
        <source>--wait goes with a printer, not --pdf or --png</source>
        <translation>--wait 用于打印机，不能与 --pdf 或 --png 一起使用</translation>
    </message>
    <message>
        <source>that is job %1 of %2 (rows %3), the last</source>
        <translation>这是第 %1 个作业（共 %2 个，第 %3 行），即最后一个</translation>
    </message>
    <message>
        <source>that is job %1 of %2 (rows %3); nothing after it was sent; --rows %4 prints what is left</source>
        <translation>这是第 %1 个作业（共 %2 个，第 %3 行）；其后的没有发送；--rows %4 打印剩下的部分</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; cannot give its description</source>
        <translation>打印机“%1”无法提供其驱动描述</translation>
    </message>
    <message>
        <source>the job %1 was sent and may yet print</source>
        <translation>任务 %1 已发送，可能稍后还会打印</translation>
    </message>
</context>
</TS>
