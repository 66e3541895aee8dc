<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>DatLines</name>
    <message numerus="yes">
        <source>DAT read: %1, %n dump(s), from %2</source>
        <translation>
            <numerusform>DATを読み込みました：%1、ダンプ%n件、ファイル %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>DAT %1: %n entry(s) left out; the first, of %2: %3</source>
        <translation>
            <numerusform>DAT %1：%n件のエントリを除外しました。最初のもの（%2）：%3</numerusform>
        </translation>
    </message>
    <message>
        <source>DAT skipped: %1: %2</source>
        <translation>DATを読み込みませんでした：%1：%2</translation>
    </message>
    <message>
        <source>no such file or folder.</source>
        <translation>そのようなファイルまたはフォルダーはありません。</translation>
    </message>
    <message>
        <source>it cannot be read (%1).</source>
        <translation>読み込めません（%1）。</translation>
    </message>
    <message>
        <source>it is larger than %1 MB, the most a DAT may be.</source>
        <translation>DATの上限である%1 MBを超えています。</translation>
    </message>
    <message>
        <source>it is a ZIP archive; DATs are read unpacked only: unpack it into the folder.</source>
        <translation>ZIPアーカイブです。DATは展開したものだけを読み込みます。フォルダーに展開してください。</translation>
    </message>
    <message>
        <source>it is not well-formed XML (line %1: %2).</source>
        <translation>整形式のXMLではありません（%1行目：%2）。</translation>
    </message>
    <message>
        <source>it ends before the DAT does (line %1): cut short?</source>
        <translation>DATの終わりより前で途切れています（%1行目）。ファイルが欠けていませんか？</translation>
    </message>
    <message>
        <source>it declares entities, which are refused: no entity is expanded.</source>
        <translation>エンティティを宣言しているため拒否しました。エンティティは一切展開しません。</translation>
    </message>
    <message>
        <source>it is not a Logiqx DAT: its root element is &lt;%1&gt;, not &lt;datafile&gt;.</source>
        <translation>Logiqx形式のDATではありません。ルート要素が&lt;datafile&gt;ではなく&lt;%1&gt;です。</translation>
    </message>
    <message>
        <source>its %1 &quot;%2&quot; is not %3 hexadecimal digits.</source>
        <translation>%1「%2」が%3桁の16進数ではありません。</translation>
    </message>
    <message>
        <source>its size &quot;%1&quot; is not a size in bytes.</source>
        <translation>サイズ「%1」はバイト数ではありません。</translation>
    </message>
    <message>
        <source>%1 has this CRC-32 and size, but %2 gives them another, stronger hash: the stronger hash wins, and this image is not the one the first names.</source>
        <translation>%1はこのCRC-32とサイズを持ちますが、%2は同じCRC-32とサイズに別の、より強いハッシュを示しています。より強いハッシュが優先されるため、このイメージは前者が示すものではありません。</translation>
    </message>
    <message>
        <source>Listed in a DAT of another system than %1, which proves nothing for this dump: %2.</source>
        <translation>%1以外のシステムのDATに載っています。このダンプの証明にはなりません：%2。</translation>
    </message>
    <message>
        <source>Listed as a bad dump, which proves nothing: %1.</source>
        <translation>不良ダンプとして載っています。証明にはなりません：%1。</translation>
    </message>
    <message>
        <source>Also listed, by CRC-32 only: %1.</source>
        <translation>CRC-32のみで一致する掲載もあります：%1。</translation>
    </message>
    <message>
        <source>Also listed: %1.</source>
        <translation>ほかの掲載：%1。</translation>
    </message>
    <message numerus="yes">
        <source>... and %n more DAT listing(s) of this image.</source>
        <translation>
            <numerusform>……ほかにこのイメージのDAT掲載が%n件あります。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DumpWorker</name>
    <message>
        <source>Invalid ROM size: </source>
        <translation>無効なROMサイズ：</translation>
    </message>
    <message>
        <source>Not enough memory for the dump buffer, bytes: </source>
        <translation>ダンプ用バッファのメモリが足りません。必要なバイト数：</translation>
    </message>
    <message>
        <source>Dump canceled.</source>
        <translation>ダンプを中止しました。</translation>
    </message>
    <message>
        <source>Save file error.</source>
        <translation>ファイルの保存に失敗しました：</translation>
    </message>
    <message>
        <source>Save file success.</source>
        <translation>ファイルを保存しました：</translation>
    </message>
    <message>
        <source>File CRC: 0x</source>
        <translation>ファイルのCRC：0x</translation>
    </message>
    <message>
        <source>Known dump: </source>
        <translation>既知のダンプ：</translation>
    </message>
    <message>
        <source>No file name to save the ROM to.</source>
        <translation>ROMの保存先のファイル名がありません。</translation>
    </message>
    <message>
        <source>The target file is a loop of symbolic links: </source>
        <translation>保存先のファイルはシンボリックリンクが循環しています：</translation>
    </message>
    <message>
        <source>The target is not a regular file, and is not replaced: </source>
        <translation>保存先は通常のファイルではないため、置き換えません：</translation>
    </message>
    <message>
        <source>The folder of the target file does not exist: </source>
        <translation>保存先のフォルダーがありません：</translation>
    </message>
    <message>
        <source>The folder of the target file is not writable: </source>
        <translation>保存先のフォルダーに書き込めません：</translation>
    </message>
    <message>
        <source>The target file is not writable: </source>
        <translation>保存先のファイルに書き込めません：</translation>
    </message>
    <message>
        <source>Not enough free space for the ROM in %1: %2 bytes free, %3 bytes needed.</source>
        <translation>%1 にROMを保存する空き容量が足りません（空き %2 バイト、必要 %3 バイト）。</translation>
    </message>
    <message>
        <source>Every byte the reader gave is 0x%1: no cartridge answered. Nothing was saved.</source>
        <translation>リーダーから読み込んだバイトがすべて 0x%1 です。カートリッジが応答していません。何も保存していません。</translation>
    </message>
    <message>
        <source>The system says: </source>
        <translation>システムのメッセージ：</translation>
    </message>
    <message>
        <source>No known dump has this SHA-1 and size.</source>
        <translation>このSHA-1とサイズに一致する既知のダンプはありません。</translation>
    </message>
    <message>
        <source>SHA-1: </source>
        <translation>SHA-1：</translation>
    </message>
    <message>
        <source>MD5: </source>
        <translation>MD5：</translation>
    </message>
    <message>
        <source>The known dump fails the same checks: the image is an exact copy.</source>
        <translation>既知のダンプも同じ検査に通りません。このイメージは正確なコピーです。</translation>
    </message>
    <message>
        <source>Warning: %1 of the checks above failed. The image was saved, but it may not be an exact copy of the cartridge.</source>
        <translation>警告：上の検査のうち %1 件に失敗しました。イメージは保存しましたが、カートリッジの正確なコピーではない可能性があります。</translation>
    </message>
    <message>
        <source>%1: stored 0x%2, computed 0x%3, passed.</source>
        <translation>%1：記録値 0x%2、計算値 0x%3、合格。</translation>
    </message>
    <message>
        <source>%1: stored 0x%2, computed 0x%3, FAILED.</source>
        <translation>%1：記録値 0x%2、計算値 0x%3、不合格。</translation>
    </message>
    <message>
        <source>ROM size: the game table says %1 bytes, the dump has %2 bytes.</source>
        <translation>ROMサイズ：ゲーム表では %1 バイトですが、ダンプは %2 バイトです。</translation>
    </message>
    <message>
        <source>ROM size: the header says more than %1 and at most %2 bytes, the dump has %3 bytes.</source>
        <translation>ROMサイズ：ヘッダーでは %1 バイトより大きく %2 バイト以下ですが、ダンプは %3 バイトです。</translation>
    </message>
    <message>
        <source>ROM size: the header says at least %1 bytes, the dump has %2 bytes.</source>
        <translation>ROMサイズ：ヘッダーでは %1 バイト以上ですが、ダンプは %2 バイトです。</translation>
    </message>
    <message>
        <source>ROM size: the header says %1 bytes, the dump has %2 bytes.</source>
        <translation>ROMサイズ：ヘッダーでは %1 バイトですが、ダンプは %2 バイトです。</translation>
    </message>
    <message>
        <source>The image read is smaller than the ROM size. Nothing was saved.</source>
        <translation>読み込んだイメージがROMサイズより小さいため、何も保存していません。</translation>
    </message>
    <message>
        <source>Reading up to %1 to find where the ROM ends.</source>
        <translation>ROMの終わりを確かめるため、%1まで読み込みます。</translation>
    </message>
    <message>
        <source>the known dump %1 has this size and SHA-1</source>
        <translation>既知のダンプ %1 がこのサイズとSHA-1を持っています</translation>
    </message>
    <message>
        <source>What the cartridge shows fits no ROM size a board of this console can hold. Nothing was saved.</source>
        <translation>カートリッジの内容は、このゲーム機の基板が持ちうるどのROMサイズにも合いません。何も保存していません。</translation>
    </message>
    <message>
        <source>ROM size %1: %2.</source>
        <translation>ROMサイズ %1: %2。</translation>
    </message>
    <message>
        <source>ROM size %1: all that was read; nothing in it shows an earlier end.</source>
        <translation>ROMサイズ %1: 読み込んだ全体です。これより手前で終わることを示すものはありません。</translation>
    </message>
    <message>
        <source>ROM size: %1 saved, but %2 (%3) is not ruled out by anything read; cut to %2, the image has SHA-1 %4.</source>
        <translation>ROMサイズ: %1 を保存しましたが、%2（%3）も読み込んだ内容から否定できません。%2 に切り詰めたイメージのSHA-1は %4 です。</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>読み込み中</translation>
    </message>
    <message>
        <source>Proved by a known dump: the image is the one it names.</source>
        <translation>既知のダンプで証明済み: イメージはそのダンプと同一です。</translation>
    </message>
    <message>
        <source>Not proved: no known dump has this image, and it was not read a second time.</source>
        <translation>未証明: このイメージを持つ既知のダンプはなく、2回目の読み込みもしていません。</translation>
    </message>
    <message>
        <source>Verifying</source>
        <translation>照合中</translation>
    </message>
    <message>
        <source>Reading the cartridge a second time to compare.</source>
        <translation>比較のため、カートリッジをもう一度読み込みます。</translation>
    </message>
    <message>
        <source>Unstable read at ROM %1: %2 reads to agree.</source>
        <translation>ROM %1 の読み込みが不安定でした: 一致するまで %2 回読み込みました。</translation>
    </message>
    <message>
        <source>The cartridge never gave the same data twice at ROM %1 (%2 reads each). Nothing was saved. Clean the cartridge&apos;s contacts, seat it again in the reader, and dump it again.</source>
        <translation>ROM %1 では、カートリッジが同じデータを2回返すことがありませんでした（各 %2 回読み込み）。何も保存していません。カートリッジの端子を清掃し、リーダーに挿し直してから、もう一度ダンプしてください。</translation>
    </message>
    <message>
        <source>Proved by two reads: the cartridge gave the same image twice.</source>
        <translation>2回の読み込みで証明済み: カートリッジは2回とも同じイメージを返しました。</translation>
    </message>
    <message numerus="yes">
        <source>Proved by reading again: %n range(s) that differed between reads were read until two reads agreed.</source>
        <translation>
            <numerusform>再読み込みで証明済み: 読み込みごとに異なった %n 箇所を、2回の読み込みが一致するまで読み直しました。</numerusform>
        </translation>
    </message>
    <message>
        <source>The path of the target file is too long for this system: </source>
        <translation>保存先ファイルのパスがこのシステムには長すぎます: </translation>
    </message>
    <message>
        <source>The target is on the reader&apos;s own drive, which holds no files of its own; choose another folder: </source>
        <translation>保存先がリーダー自身のドライブ上にあります。このドライブには独自のファイルを置けません。別のフォルダーを選んでください: </translation>
    </message>
    <message>
        <source>Data line D%1 reads %2 in every byte of the image: probably a bad contact. Clean the cartridge&apos;s contacts, seat it again, and dump it again.</source>
        <translation>データ線 D%1 がイメージのすべてのバイトで %2 です: 接触不良の可能性があります。カートリッジの端子を清掃し、挿し直してから、もう一度ダンプしてください。</translation>
    </message>
    <message>
        <source>The ROM is saved as its parts put together, in this order: %1 of the cartridge area.</source>
        <translation>ROM はその部分をつなぎ合わせて保存します。順序: カートリッジ領域の %1。</translation>
    </message>
    <message>
        <source>ROM size: %1 saved, but %2 (%3) is not ruled out by anything read; made of the saved image&apos;s bytes %4 in this order, the image has SHA-1 %5.</source>
        <translation>ROM サイズ: %1 で保存しましたが、読み取った内容からは %2 (%3) を否定できません。保存したイメージのバイト %4 をこの順につなぐと、そのイメージの SHA-1 は %5 です。</translation>
    </message>
</context>
<context>
    <name>InfoWorker</name>
    <message>
        <source>Info canceled.</source>
        <translation>Info を中止しました。</translation>
    </message>
    <message>
        <source>A cartridge answers: there is data on the bus, but no valid header. Its ROM size is not taken from what Info read; a dump with the ROM size set by hand reads it as it is.</source>
        <translation>カートリッジは応答しています：バスにデータがありますが、有効なヘッダーがありません。Info が読み込んだ内容から ROM サイズは取りません。ROM サイズを手動で設定すればダンプはそのまま読み込みます。</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>MMC TYPE:</source>
        <translation>マッパー：</translation>
    </message>
    <message>
        <source>MBC TYPE:</source>
        <translation>MBCタイプ：</translation>
    </message>
    <message>
        <source>ROM SIZE:</source>
        <translation>ROMサイズ：</translation>
    </message>
    <message>
        <source>RAM TYPE:</source>
        <translation>RAMタイプ：</translation>
    </message>
    <message>
        <source>RAM SIZE:</source>
        <translation>RAMサイズ：</translation>
    </message>
    <message>
        <source>Not Used:</source>
        <translation>未使用：</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Check file size</source>
        <translation>ファイルサイズを確認</translation>
    </message>
    <message>
        <source>Not Used       </source>
        <translation>未使用</translation>
    </message>
    <message>
        <source>Info could not tell this for the cartridge in the reader: check it before a dump.</source>
        <translation>情報ではこのカートリッジについてこの項目を判別できませんでした。ダンプの前に確認してください。</translation>
    </message>
    <message>
        <source>Check the settings marked in amber: Info could not tell them for this cartridge.</source>
        <translation>「情報」でこのカートリッジについて判別できなかった設定を黄色で示しています。確認してください。</translation>
    </message>
    <message>
        <source>Info is reading the cartridge...</source>
        <translation>情報：カートリッジを読み取っています...</translation>
    </message>
    <message>
        <source>The last dump saved this size, but could not rule out a smaller one: its warning in the log names it.</source>
        <translation>前回のダンプはこのサイズで保存しましたが、より小さいサイズを否定できませんでした。ログの警告にそのサイズがあります。</translation>
    </message>
    <message>
        <source>Check the ROM size marked in amber: the last dump could not rule out a smaller one.</source>
        <translation>琥珀色の ROM サイズを確認してください: 前回のダンプはより小さいサイズを否定できませんでした。</translation>
    </message>
</context>
<context>
    <name>TabAbout</name>
    <message>
        <source>Kestrin Cartridge Driver/Dumper</source>
        <translation>Kestrin カートリッジ ドライバー／ダンパー</translation>
    </message>
    <message>
        <source>* Squirrel 3.1 stable Copyright (c) 2003-2016
  Alberto Demichelis</source>
        <translation>* Squirrel 3.1 stable Copyright (c) 2003-2016
  Alberto Demichelis</translation>
    </message>
    <message>
        <source>* Qt </source>
        <translation>* Qt </translation>
    </message>
    <message>
        <source> Copyright (C) 2016
  The Qt Company Ltd.</source>
        <translation> Copyright (C) 2016
  The Qt Company Ltd.</translation>
    </message>
    <message>
        <source>Kestrin Cartridge Dumper</source>
        <translation>Kestrin カートリッジ ダンパー</translation>
    </message>
    <message>
        <source>Web site: &lt;a href=&quot;https://kestrin-romhold.example&quot;&gt;https://kestrin-romhold.example&lt;/a&gt;</source>
        <translation>ウェブサイト：&lt;a href=&quot;https://kestrin-romhold.example&quot;&gt;https://kestrin-romhold.example&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Support BBS : &lt;a href=&quot;https://forum.kestrin-romhold.example&quot;&gt;https://forum.kestrin-romhold.example&lt;/a&gt;</source>
        <translation>サポート掲示板：&lt;a href=&quot;https://forum.kestrin-romhold.example&quot;&gt;https://forum.kestrin-romhold.example&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Email: &lt;a href=&quot;mailto:support@kestrin-romhold.example&quot;&gt;support@kestrin-romhold.example&lt;/a&gt;</source>
        <translation>メール：&lt;a href=&quot;mailto:support@kestrin-romhold.example&quot;&gt;support@kestrin-romhold.example&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Version </source>
        <translation>バージョン </translation>
    </message>
</context>
<context>
    <name>TabDialog</name>
    <message>
        <source>Kestrin Romhold client build - </source>
        <translation>Kestrin Romhold クライアント ビルド - </translation>
    </message>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Dump running</source>
        <translation>ダンプ中</translation>
    </message>
    <message>
        <source>A dump is running. Cancel it and close the program?</source>
        <translation>ダンプ中です。ダンプを中止してプログラムを閉じますか？</translation>
    </message>
</context>
<context>
    <name>TabGui</name>
    <message>
        <source>Info</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Dump</source>
        <translation>ダンプ</translation>
    </message>
    <message>
        <source>Flash</source>
        <translation>フラッシュ書き込み</translation>
    </message>
    <message>
        <source>Read SRAM</source>
        <translation>SRAM読み込み</translation>
    </message>
    <message>
        <source>Write SRAM</source>
        <translation>SRAM書き込み</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Please select a console</source>
        <translation>機種を選んでください</translation>
    </message>
    <message>
        <source>MD Rom (*.md)</source>
        <translation>メガドライブ ROM (*.md)</translation>
    </message>
    <message>
        <source>SMS Rom (*.sms)</source>
        <translation>マスターシステム ROM (*.sms)</translation>
    </message>
    <message>
        <source>MSX Rom (*.rom)</source>
        <translation>MSX ROM (*.rom)</translation>
    </message>
    <message>
        <source>SFC Rom (*.sfc)</source>
        <translation>スーパーファミコン ROM (*.sfc)</translation>
    </message>
    <message>
        <source>GB Rom (*.gb);;GBC Rom (*.gbc)</source>
        <translation>ゲームボーイ ROM (*.gb);;ゲームボーイカラー ROM (*.gbc)</translation>
    </message>
    <message>
        <source>GBA Rom (*.gba)</source>
        <translation>ゲームボーイアドバンス ROM (*.gba)</translation>
    </message>
    <message>
        <source>&gt;Operation failure.</source>
        <translation>&gt;失敗しました。</translation>
    </message>
    <message>
        <source>&gt;Success!</source>
        <translation>&gt;成功しました！</translation>
    </message>
    <message>
        <source>Read ROM to...</source>
        <translation>ROMの保存先...</translation>
    </message>
    <message>
        <source>Reading data from ROM to file:</source>
        <translation>ROMのデータをファイルに読み込んでいます：</translation>
    </message>
    <message>
        <source>Default is MD<byte value="xd"/>
</source>
        <translation>最初はメガドライブが選ばれています<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>%1 of %2 (%3%)</source>
        <translation>%1 / %2（%3%）</translation>
    </message>
    <message>
        <source>, %1/s, %2 left</source>
        <translation>、%1/秒、残り %2</translation>
    </message>
    <message>
        <source>Stopped at %1</source>
        <translation>%1 で停止</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 バイト</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>Info running...</source>
        <translation>情報を取得中...</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 は既にあります。
置き換えますか？</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>Read every dump a second time to compare</source>
        <translation>毎回もう一度読み取って比較する</translation>
    </message>
    <message>
        <source>Read a second time only where no known dump proves the image</source>
        <translation>既知のダンプで証明できないときだけもう一度読み取る</translation>
    </message>
    <message>
        <source>Never read a second time</source>
        <translation>もう一度読み取らない</translation>
    </message>
    <message>
        <source>Right-click to choose when a dump reads the cartridge a second time.</source>
        <translation>右クリックで、ダンプがカートリッジをもう一度読み取る場合を選べます。</translation>
    </message>
</context>
<context>
    <name>WorkerBase</name>
    <message>
        <source>--Device information--</source>
        <translation>--デバイス情報--</translation>
    </message>
    <message>
        <source>Driver label: </source>
        <translation>ドライブラベル：</translation>
    </message>
    <message>
        <source>Device firmware: </source>
        <translation>デバイスのファームウェア：</translation>
    </message>
    <message>
        <source>Can not send command 0x%1 to the device.</source>
        <translation>デバイスにコマンド 0x%1 を送れません。</translation>
    </message>
    <message>
        <source>Can not read %1 bytes from the device at offset 0x%2.</source>
        <translation>デバイスのオフセット 0x%2 から %1 バイトを読み込めません。</translation>
    </message>
    <message>
        <source>Canceled.</source>
        <translation>中止しました。</translation>
    </message>
    <message>
        <source>Can not open dump device.</source>
        <translation>ダンプデバイスを開けません。</translation>
    </message>
    <message>
        <source>Reader: </source>
        <translation>リーダー：</translation>
    </message>
    <message>
        <source>Another reader is present and is not used: </source>
        <translation>使用しない別のリーダーがあります：</translation>
    </message>
    <message>
        <source>Can not lock the reader against other programs; going on.</source>
        <translation>他のプログラムに対してリーダーをロックできません。続行します。</translation>
    </message>
    <message>
        <source>The reader is in use by another program.</source>
        <translation>リーダーは他のプログラムが使用中です。</translation>
    </message>
    <message>
        <source>The reader is in use by another program; waiting.</source>
        <translation>リーダーは他のプログラムが使用中です。待機しています。</translation>
    </message>
    <message>
        <source>The reader is not answering (no answer for %1 s); still waiting for it.</source>
        <translation>リーダーが応答しません（%1 秒間応答なし）。引き続き待機しています。</translation>
    </message>
    <message>
        <source>Can not send command 0x%1 to the device, at ROM address 0x%2, %3% read.</source>
        <translation>デバイスにコマンド 0x%1 を送れません（ROMアドレス 0x%2、%3% 読み込み済み）。</translation>
    </message>
    <message>
        <source>Can not read %1 bytes from the device at offset 0x%2, at ROM address 0x%3, %4% read.</source>
        <translation>デバイスのオフセット 0x%2 から %1 バイトを読み込めません（ROMアドレス 0x%3、%4% 読み込み済み）。</translation>
    </message>
    <message>
        <source>Check that the cartridge is seated in the reader and that the reader is plugged in.</source>
        <translation>カートリッジがリーダーにしっかり差し込まれ、リーダーが接続されているか確認してください。</translation>
    </message>
    <message>
        <source>Cancel: the reader is not answering; the operation ends as soon as it answers.</source>
        <translation>キャンセル: リーダーが応答していません。応答があり次第、操作を終了します。</translation>
    </message>
</context>
<context>
    <name>gbaThreadDump</name>
    <message>
        <source>Header complement (0xBD)</source>
        <translation>ヘッダーの補数（0xBD）</translation>
    </message>
    <message>
        <source>EEPROM, 512 bytes or 8 KB</source>
        <translation>EEPROM（512バイトまたは8 KB）</translation>
    </message>
    <message>
        <source>FRAM 32 KB</source>
        <translation>FRAM 32 KB</translation>
    </message>
    <message>
        <source>SRAM 32 KB</source>
        <translation>SRAM 32 KB</translation>
    </message>
    <message>
        <source>Flash 128 KB</source>
        <translation>フラッシュメモリ 128 KB</translation>
    </message>
    <message>
        <source>Flash 64 KB</source>
        <translation>フラッシュメモリ 64 KB</translation>
    </message>
    <message>
        <source>Save memory: no library string names one in the ROM.</source>
        <translation>セーブメモリ：ROM内にセーブメモリを示すライブラリ文字列がありません。</translation>
    </message>
    <message>
        <source>Save memory: %1, from the library string %2 in the ROM.</source>
        <translation>セーブメモリ：%1（ROM内のライブラリ文字列 %2 による）。</translation>
    </message>
    <message>
        <source>Every halfword the reader gave is its own address, the open bus of an empty slot: no cartridge answered. Nothing was saved.</source>
        <translation>リーダーから読み込んだハーフワードがすべて自身のアドレスで、空のスロットのオープンバスです。カートリッジが応答していません。何も保存していません。</translation>
    </message>
    <message>
        <source>the EEPROM answers from here on (D0 set at every halfword read), as on a cartridge of 16 MB or less with EEPROM</source>
        <translation>ここから先はEEPROMが応答します（読み込んだすべてのハーフワードでD0がセット）。16 MB以下のEEPROM付きカートリッジと同じです</translation>
    </message>
    <message>
        <source>every read started from here on shows its own address, the open bus, up to 16 MB, and the EEPROM answers above</source>
        <translation>ここから16 MBまでは、開始したすべての読み込みが自身のアドレス（オープンバス）を示し、その上ではEEPROMが応答します</translation>
    </message>
    <message>
        <source>every read started from here on shows its own address, the open bus</source>
        <translation>ここから先は、開始したすべての読み込みが自身のアドレス（オープンバス）を示します</translation>
    </message>
    <message>
        <source>the EEPROM answers in the last 256 bytes (D0 set at every halfword), as on a 32 MB cartridge with EEPROM</source>
        <translation>最後の256バイトではEEPROMが応答します（すべてのハーフワードでD0がセット）。32 MBのEEPROM付きカートリッジと同じです</translation>
    </message>
    <message>
        <source>the EEPROM the ROM names answers from here on (D0 set at every single read there)</source>
        <translation>ROMが示すEEPROMがここから先で応答します（そこでの単独読み込みすべてでD0がセット）</translation>
    </message>
    <message>
        <source>the cartridge repeats its first 1 MB up to 4 MB, as a 1 MB ROM&apos;s board does</source>
        <translation>カートリッジは最初の1 MBを4 MBまで繰り返します。1 MB ROMの基板と同じです</translation>
    </message>
    <message>
        <source>the game table gives this size for the header&apos;s game code</source>
        <translation>ゲームテーブルがヘッダーのゲームコードに対してこのサイズを示しています</translation>
    </message>
</context>
<context>
    <name>gbaThreadInfo</name>
    <message>
        <source>Kbytes</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>バイト</translation>
    </message>
    <message>
        <source>Can not detect gameboy advance logo.</source>
        <translation>ゲームボーイアドバンスのロゴを検出できません。</translation>
    </message>
    <message>
        <source>Maybe it&apos;s not a standard cartridge.</source>
        <translation>標準のカートリッジではない可能性があります。</translation>
    </message>
    <message>
        <source>--GBA Cartridge information--</source>
        <translation>--ゲームボーイアドバンス カートリッジ情報--</translation>
    </message>
    <message>
        <source>Title: </source>
        <translation>タイトル：</translation>
    </message>
    <message>
        <source>Company: </source>
        <translation>発売元：</translation>
    </message>
    <message>
        <source>Year: </source>
        <translation>発売年：</translation>
    </message>
    <message>
        <source>ROM SIZE: </source>
        <translation>ROMサイズ：</translation>
    </message>
    <message>
        <source>Mbit</source>
        <translation>Mbit</translation>
    </message>
    <message>
        <source>RAM SIZE: </source>
        <translation>RAMサイズ：</translation>
    </message>
    <message>
        <source>Can not auto detect cartridge information</source>
        <translation>カートリッジの情報を自動で判別できません</translation>
    </message>
    <message>
        <source>Please set ROM SIZE by yourself to dump the ROM</source>
        <translation>ROMをダンプするには、ROMサイズを手動で設定してください</translation>
    </message>
    <message>
        <source>%1 Mbit</source>
        <translation>%1 Mbit</translation>
    </message>
    <message>
        <source>Not known: the ROM size (no cartridge answers at address 0).</source>
        <translation>不明：ROMサイズ（アドレス0でカートリッジが応答しません）。</translation>
    </message>
    <message>
        <source>the open bus from %1 on</source>
        <translation>%1 以降はオープンバス</translation>
    </message>
    <message>
        <source>the ROM repeats from %1 on</source>
        <translation>%1 以降はROMが繰り返す</translation>
    </message>
    <message>
        <source>the EEPROM answers from %1 on</source>
        <translation>%1 以降はEEPROMが応答する</translation>
    </message>
    <message>
        <source>no end shows below %1</source>
        <translation>%1 より下に終わりが見えない</translation>
    </message>
    <message>
        <source>ROM size %1 from the game table; the cartridge agrees (%2).</source>
        <translation>ROMサイズ %1（ゲーム表による）。カートリッジとも一致します（%2）。</translation>
    </message>
    <message>
        <source>ROM size %1 from the cartridge (%2); the game table says %3.</source>
        <translation>ROMサイズ %1（カートリッジによる：%2）。ゲーム表では %3 です。</translation>
    </message>
    <message>
        <source>ROM size %1 from the cartridge (%2).</source>
        <translation>ROMサイズ %1（カートリッジによる：%2）。</translation>
    </message>
    <message>
        <source>Not known: the save memory (the game table does not list this game; the dump names it from the ROM&apos;s library string).</source>
        <translation>不明：セーブメモリ（ゲーム表にこのゲームがありません。ダンプ時にROMのライブラリ文字列から示します）。</translation>
    </message>
    <message>
        <source>Header title: </source>
        <translation>ヘッダーのタイトル：</translation>
    </message>
    <message>
        <source>Game code: </source>
        <translation>ゲームコード：</translation>
    </message>
    <message>
        <source>%1 Kbit</source>
        <translation>%1 Kbit</translation>
    </message>
</context>
<context>
    <name>gbcThreadDump</name>
    <message>
        <source>The cartridge is an MMM01 multicart (cartridge type 0x%1): it shows its menu in every bank, and this program can not read it.</source>
        <translation>このカートリッジはMMM01マルチカートリッジです（カートリッジタイプ 0x%1）。どのバンクにもメニューが現れるため、このプログラムでは読み込めません。</translation>
    </message>
    <message>
        <source>The image has no Game Boy header: the logo at 0x104 is not there.</source>
        <translation>イメージにゲームボーイのヘッダーがありません（0x104にロゴがありません）。</translation>
    </message>
    <message>
        <source>Header checksum (0x14D)</source>
        <translation>ヘッダーチェックサム（0x14D）</translation>
    </message>
    <message>
        <source>Global checksum (0x14E)</source>
        <translation>グローバルチェックサム（0x14E）</translation>
    </message>
    <message>
        <source>the bank controller shows the first %1 again past it</source>
        <translation>バンクコントローラがその先で最初の %1 を再び示している</translation>
    </message>
    <message>
        <source>the global checksum (0x14E) matches</source>
        <translation>グローバルチェックサム (0x14E) が一致する</translation>
    </message>
    <message>
        <source>the header&apos;s size code %1 names it</source>
        <translation>ヘッダーのサイズコード %1 がこのサイズを示している</translation>
    </message>
</context>
<context>
    <name>gbcThreadInfo</name>
    <message>
        <source>bank %1 does not repeat bank 0: the cartridge holds more than %2 KB</source>
        <translation>バンク %1 がバンク0の繰り返しではないため、カートリッジは %2 KBより大きい</translation>
    </message>
    <message>
        <source>the ROM repeats from bank %1, %2 KB</source>
        <translation>ROMはバンク %1 から繰り返しているので %2 KB</translation>
    </message>
    <message>
        <source>bank %1 shows bank 0x01 again</source>
        <translation>バンク %1 にバンク0x01が再び現れる</translation>
    </message>
    <message>
        <source>the upper bank register switches ROM, so the cartridge holds more than %1 KB</source>
        <translation>上位バンクレジスタでROMが切り替わるため、カートリッジは %1 KBより大きい</translation>
    </message>
    <message>
        <source>Can not detect gameboy logo.</source>
        <translation>ゲームボーイのロゴを検出できません。</translation>
    </message>
    <message>
        <source>Maybe it&apos;s not a standard cartridge.</source>
        <translation>標準のカートリッジではない可能性があります。</translation>
    </message>
    <message>
        <source>--GB/GBC Cartridge information--</source>
        <translation>--ゲームボーイ/ゲームボーイカラー カートリッジ情報--</translation>
    </message>
    <message>
        <source>Title: </source>
        <translation>タイトル：</translation>
    </message>
    <message>
        <source>ROM SIZE: </source>
        <translation>ROMサイズ：</translation>
    </message>
    <message>
        <source> KB</source>
        <translation> KB</translation>
    </message>
    <message>
        <source>RAM SIZE: </source>
        <translation>RAMサイズ：</translation>
    </message>
    <message>
        <source>Not known: the mapper (cartridge type %1 is not a documented type).</source>
        <translation>不明：マッパー（カートリッジタイプ %1 は既知のタイプではありません）。</translation>
    </message>
    <message>
        <source>Not known: the mapper (%1, cartridge type %2: no routine of this program reads it right).</source>
        <translation>不明：マッパー（%1、カートリッジタイプ %2：このプログラムには正しく読み込む手段がありません）。</translation>
    </message>
    <message>
        <source>Not known: the ROM size (size code %1 is not a documented code).</source>
        <translation>不明：ROMサイズ（サイズコード %1 は既知のコードではありません）。</translation>
    </message>
    <message>
        <source>Mapper: %1, from the header&apos;s cartridge type %2.</source>
        <translation>マッパー：%1（ヘッダーのカートリッジタイプ %2 による）。</translation>
    </message>
    <message>
        <source>Mapper: %1 (read as %2), from the header&apos;s cartridge type %3.</source>
        <translation>マッパー：%1（%2 として読み込み。ヘッダーのカートリッジタイプ %3 による）。</translation>
    </message>
    <message>
        <source>Mapper: MBC1M, a 1 MB multicart, by the second logo at ROM 0x40104 (the header&apos;s cartridge type %1 names MBC1).</source>
        <translation>マッパー：MBC1M（1MBのマルチカートリッジ）。ROM 0x40104 にある2つ目のロゴによる（ヘッダーのカートリッジタイプ %1 はMBC1を示しています）。</translation>
    </message>
    <message>
        <source>%1 reaches %2 KB</source>
        <translation>%1 は %2 KBまで扱える</translation>
    </message>
    <message>
        <source>ROM size %1 KB from the header&apos;s size code %2.</source>
        <translation>ROMサイズ %1 KB（ヘッダーのサイズコード %2 による）。</translation>
    </message>
    <message>
        <source>ROM size %1 KB from the header&apos;s size code %2, checked where the banks repeat.</source>
        <translation>ROMサイズ %1 KB（ヘッダーのサイズコード %2 による。バンクの繰り返し位置で確認済み）。</translation>
    </message>
    <message>
        <source>Not known: the ROM size and the mapper (the header names %1 and %2 KB, but %3).</source>
        <translation>不明：ROMサイズとマッパー（ヘッダーは %1、%2 KBを示していますが、%3）。</translation>
    </message>
    <message>
        <source>ROM size %1 KB from the header&apos;s size code %2 (not checked: the mapper is not known).</source>
        <translation>ROMサイズ %1 KB（ヘッダーのサイズコード %2 による。マッパーが不明のため未確認）。</translation>
    </message>
    <message>
        <source> Bytes</source>
        <translation> バイト</translation>
    </message>
    <message>
        <source> KBytes</source>
        <translation> KB</translation>
    </message>
    <message>
        <source>Not known: the mapper (the header&apos;s cartridge type %1 names %2, but without a ROM size it can not be checked).</source>
        <translation>不明：マッパー（ヘッダーのカートリッジタイプ %1 は %2 を示していますが、ROMサイズが不明なので確認できません）。</translation>
    </message>
    <message>
        <source>not known (size code %1 is not a documented code)</source>
        <translation>不明 (サイズコード %1 は文書化されたコードではありません)</translation>
    </message>
    <message>
        <source>ROM size %1 KB where the banks show bank 0 again, as the global checksum over them confirms (the header&apos;s size code %2 names %3 KB).</source>
        <translation>ROM サイズ %1 KB: バンクがそこでバンク 0 を再び示し、その範囲のグローバルチェックサムが裏付けています (ヘッダーのサイズコード %2 は %3 KB を示しています)。</translation>
    </message>
</context>
<context>
    <name>mdThreadDump</name>
    <message>
        <source>The image has no Mega Drive header: &quot;SEGA&quot; at 0x100 is not there.</source>
        <translation>イメージにメガドライブのヘッダーがありません（0x100に「SEGA」がありません）。</translation>
    </message>
    <message>
        <source>Checksum (0x18E)</source>
        <translation>チェックサム（0x18E）</translation>
    </message>
    <message>
        <source>the header&apos;s checksum at 0x18E matches the words from 0x200 with the ROM&apos;s last part taken from the top of the cartridge area, as on a board that puts it there</source>
        <translation>0x18Eのヘッダーチェックサムが、ROMの最後の部分をカートリッジ領域の最上部から取った場合の0x200以降のワードの合計と一致します（その位置に置く基板と同じ）</translation>
    </message>
    <message>
        <source>the header&apos;s checksum at 0x18E matches the words from 0x200</source>
        <translation>0x18Eのヘッダーチェックサムが0x200以降のワードの合計と一致します</translation>
    </message>
    <message>
        <source>the header&apos;s end address at 0x1A4 names this size</source>
        <translation>0x1A4のヘッダーの終了アドレスがこのサイズを示しています</translation>
    </message>
    <message>
        <source>the game table gives this size</source>
        <translation>ゲーム表がこのサイズを示しています</translation>
    </message>
    <message>
        <source>the cartridge repeats it from here on, as a board of this size does</source>
        <translation>このサイズの基板と同じく、ここからカートリッジが内容を繰り返しています</translation>
    </message>
    <message>
        <source>the header&apos;s checksum at 0x18E matches the words from 0x200 with the ROM&apos;s last part taken from the top of the cartridge area, and not the cartridge area read in order: the board puts that part there</source>
        <translation>0x18E のヘッダーのチェックサムは、ROM の最後の部分をカートリッジ領域の最上部から取ったときの 0x200 以降のワードと一致し、領域を順に読んだものとは一致しません: 基板はその部分をそこに置いています</translation>
    </message>
</context>
<context>
    <name>mdThreadInfo</name>
    <message>
        <source>--MD/GENS Cartridge information--</source>
        <translation>--メガドライブ/ジェネシス カートリッジ情報--</translation>
    </message>
    <message>
        <source>Title: </source>
        <translation>タイトル：</translation>
    </message>
    <message>
        <source>Year: </source>
        <translation>発売年：</translation>
    </message>
    <message>
        <source>Publisher: </source>
        <translation>発売元：</translation>
    </message>
    <message>
        <source>Alt Title: </source>
        <translation>別タイトル：</translation>
    </message>
    <message>
        <source>Size: </source>
        <translation>サイズ：</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>Can not auto detect cartridge information</source>
        <translation>カートリッジの情報を自動で判別できません</translation>
    </message>
    <message>
        <source>Please set ROM SIZE by yourself to dump the ROM</source>
        <translation>ROMをダンプするには、ROMサイズを手動で設定してください</translation>
    </message>
    <message>
        <source>the ROM repeats at %1</source>
        <translation>ROMは %1 で繰り返す</translation>
    </message>
    <message>
        <source>the ROM does not repeat below 0x400000, where the cartridge area ends</source>
        <translation>カートリッジ領域の終わる0x400000より下ではROMは繰り返さない</translation>
    </message>
    <message>
        <source>the ROM repeats at page %1 of the bank registers</source>
        <translation>ROMはバンクレジスタのページ %1 で繰り返す</translation>
    </message>
    <message>
        <source>Not known: a Mega Drive header (no &quot;SEGA&quot; at 0x100).</source>
        <translation>不明：メガドライブのヘッダー（0x100に「SEGA」がありません）。</translation>
    </message>
    <message>
        <source>System: %1, from the header at 0x100.</source>
        <translation>システム：%1（0x100のヘッダーによる）。</translation>
    </message>
    <message>
        <source>Domestic title: %1, from the header at 0x120.</source>
        <translation>国内向けタイトル：%1（0x120のヘッダーによる）。</translation>
    </message>
    <message>
        <source>Overseas title: %1, from the header at 0x150.</source>
        <translation>海外向けタイトル：%1（0x150のヘッダーによる）。</translation>
    </message>
    <message>
        <source>Serial: %1, from the header at 0x180.</source>
        <translation>型番：%1（0x180のヘッダーによる）。</translation>
    </message>
    <message>
        <source>Checksum: %1, from the header at 0x18E.</source>
        <translation>チェックサム：%1（0x18Eのヘッダーによる）。</translation>
    </message>
    <message>
        <source>ROM addresses: %1 to %2, from the header at 0x1A0.</source>
        <translation>ROMのアドレス：%1～%2（0x1A0のヘッダーによる）。</translation>
    </message>
    <message>
        <source>odd bytes</source>
        <translation>奇数バイト</translation>
    </message>
    <message>
        <source>even bytes</source>
        <translation>偶数バイト</translation>
    </message>
    <message>
        <source>both bytes of each word</source>
        <translation>各ワードの両バイト</translation>
    </message>
    <message>
        <source>Backup RAM: %1 to %2 on %3%4, from the header&apos;s RA field.</source>
        <translation>バックアップRAM：%1～%2、%3%4（ヘッダーのRA欄による）。</translation>
    </message>
    <message>
        <source>, battery-backed</source>
        <translation>、バッテリーバックアップ付き</translation>
    </message>
    <message>
        <source>Backup RAM: none declared in the header&apos;s RA field.</source>
        <translation>バックアップRAM：ヘッダーのRA欄に記載なし。</translation>
    </message>
    <message>
        <source>ROM size %1 from the header&apos;s end address, confirmed where the cartridge shows it (%2).</source>
        <translation>ROMサイズ %1（ヘッダーの終了アドレスによる。カートリッジ上で確認済み：%2）。</translation>
    </message>
    <message>
        <source>ROM size %1 where the cartridge shows it (%2); the header&apos;s end address says %3, not taken.</source>
        <translation>ROMサイズ %1（カートリッジ上の確認による：%2）。ヘッダーの終了アドレスは %3 を示していますが、採用しません。</translation>
    </message>
    <message>
        <source>ROM size %1 where the cartridge shows it (%2).</source>
        <translation>ROMサイズ %1（カートリッジ上の確認による：%2）。</translation>
    </message>
    <message>
        <source>ROM size %1 from the header&apos;s end address; the cartridge agrees as far as it shows (more than %2, at most %3: %4).</source>
        <translation>ROMサイズ %1（ヘッダーの終了アドレスによる）。カートリッジ上で確認できる範囲では一致しています（%2 より大きく %3 以下：%4）。</translation>
    </message>
    <message>
        <source>Not known: the ROM size (the cartridge does not show where its ROM ends).</source>
        <translation>不明：ROMサイズ（カートリッジ上でROMの終わりが確認できません）。</translation>
    </message>
    <message>
        <source>Mapper: Supter Street Fighter (bank registers 0xA130F3-0xA130FF), as the ROM is larger than the 4 MB cartridge area.</source>
        <translation>マッパー：スーパーストリートファイターII型（バンクレジスタ 0xA130F3～0xA130FF）。ROMが4MBのカートリッジ領域より大きいため。</translation>
    </message>
    <message>
        <source>Mapper: Supter Street Fighter, from the header&apos;s system name %1.</source>
        <translation>マッパー：スーパーストリートファイターII型（ヘッダーのシステム名 %1 による）。</translation>
    </message>
    <message>
        <source>Mapper: Normal, as the ROM fits the 4 MB cartridge area.</source>
        <translation>マッパー：通常。ROMが4MBのカートリッジ領域に収まるため。</translation>
    </message>
    <message>
        <source>Not known: the mapper (the ROM size is not known).</source>
        <translation>不明：マッパー（ROMサイズが不明のため）。</translation>
    </message>
    <message>
        <source>Name: %1, from the No-Intro data by the serial %2.</source>
        <translation>名称：%1（型番 %2 によるNo-Introのデータ）。</translation>
    </message>
    <message>
        <source>Not known from the No-Intro data: %1 records have the serial %2, of different sizes.</source>
        <translation>No-Introのデータでは不明：型番 %2 の記録が %1 件あり、サイズが異なります。</translation>
    </message>
    <message>
        <source>Not known from the No-Intro data: no record has the serial %1.</source>
        <translation>No-Introのデータでは不明：型番 %1 の記録はありません。</translation>
    </message>
    <message>
        <source>ROM size %1 from the No-Intro data, by the serial %2.</source>
        <translation>ROMサイズ %1（型番 %2 によるNo-Introのデータ）。</translation>
    </message>
    <message>
        <source>ROM size %1 as a candidate: the cartridge shows more than %2 and at most %3 (%4), and the header&apos;s end address does not settle it; the dump reads on and decides.</source>
        <translation>ROMサイズ %1 は候補です：カートリッジは %2 より大きく %3 以下を示し（%4）、ヘッダーの終了アドレスでは決まりません。ダンプでさらに読み込んで判定します。</translation>
    </message>
</context>
<context>
    <name>msxThreadDump</name>
    <message>
        <source>These bytes hold the FM-PAC&apos;s registers, not ROM, and no reader can read them; a known dump differs there: </source>
        <translation>これらのバイトはROMではなくFM-PACのレジスタで、どのリーダーでも読み込めません。既知のダンプとはここが異なります：</translation>
    </message>
    <message>
        <source>These bytes hold the disk controller&apos;s registers, not ROM, and no reader can read them; a known dump differs there: </source>
        <translation>これらのバイトはROMではなくディスクコントローラーのレジスタで、どのリーダーでも読み込めません。既知のダンプとはここが異なります：</translation>
    </message>
    <message>
        <source>Unknow mapper.</source>
        <translation>不明なマッパーです。</translation>
    </message>
    <message>
        <source>Debug dump 64K.</source>
        <translation>デバッグ用に64KBをダンプします。</translation>
    </message>
    <message>
        <source>the pages past it read 0xFF, as this board reads past a smaller ROM, and as padding does</source>
        <translation>その先のページは 0xFF を読み出す。このボードはより小さい ROM の先をそう読み出すが、パディングも同じに読める</translation>
    </message>
    <message>
        <source>the mapper shows the first %1 again past it</source>
        <translation>マッパーがその先で最初の %1 を再び示している</translation>
    </message>
</context>
<context>
    <name>msxThreadInfo</name>
    <message>
        <source>Not known: the ROM size and the mapper (nothing answers in the slot).</source>
        <translation>不明：ROMサイズとマッパー（スロットから応答がありません）。</translation>
    </message>
    <message>
        <source>Not known: the mapper (no board fits what its registers do).</source>
        <translation>不明：マッパー（レジスタの動作に合うボードがありません）。</translation>
    </message>
    <message>
        <source>Not known: the ROM size (it depends on the mapper).</source>
        <translation>不明：ROMサイズ（マッパーによって変わります）。</translation>
    </message>
    <message>
        <source>Mapper: none (a plain ROM), as no bank register answered.</source>
        <translation>マッパー：なし（通常のROM）。応答したバンクレジスタがないため。</translation>
    </message>
    <message>
        <source>Mapper: %1, by its disk controller&apos;s registers.</source>
        <translation>マッパー：%1（ディスクコントローラーのレジスタによる）。</translation>
    </message>
    <message>
        <source>Mapper: %1, by probing its registers.</source>
        <translation>マッパー：%1（レジスタを調べた結果による）。</translation>
    </message>
    <message>
        <source>Not known: the ROM size (the slot shows it with gaps).</source>
        <translation>不明：ROMサイズ（スロット内のROMが途切れています）。</translation>
    </message>
    <message>
        <source>ROM size %1 KB from where it answers and repeats in the slot.</source>
        <translation>ROMサイズ %1 KB（スロット内で応答し繰り返す位置による）。</translation>
    </message>
    <message>
        <source>ROM size %1 KB, all the pages its bank register reaches.</source>
        <translation>ROMサイズ %1 KB（バンクレジスタが届くすべてのページ）。</translation>
    </message>
    <message>
        <source>Not known: the ROM size (more than %1 KB; a higher bank number could map the battery RAM of a board of this kind).</source>
        <translation>不明：ROMサイズ（%1 KBより大きい。これより大きいバンク番号は、この種のボードではバッテリーバックアップRAMを割り当てるおそれがあります）。</translation>
    </message>
    <message>
        <source>Not known: the ROM size (its banks do not repeat within %1 KB).</source>
        <translation>不明：ROMサイズ（%1 KB以内でバンクが繰り返しません）。</translation>
    </message>
    <message>
        <source>ROM size %1 KB from where its banks repeat.</source>
        <translation>ROMサイズ %1 KB（バンクが繰り返す位置による）。</translation>
    </message>
    <message>
        <source>Name: </source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Company: </source>
        <translation>発売元：</translation>
    </message>
    <message>
        <source>Year: </source>
        <translation>発売年：</translation>
    </message>
    <message>
        <source>Mapper: </source>
        <translation>マッパー：</translation>
    </message>
    <message>
        <source>Can not auto detect cartridge information</source>
        <translation>カートリッジの情報を自動で判別できません</translation>
    </message>
    <message>
        <source>Please set ROM SIZE by yourself to dump the ROM</source>
        <translation>ROMをダンプするには、ROMサイズを手動で設定してください</translation>
    </message>
    <message>
        <source>ROM size %1 KB or more: page %2 reads 0xFF, as this board reads past a smaller ROM and as a blank page does; the dump reads all %3 KB to tell.</source>
        <translation>ROM サイズ %1 KB 以上: ページ %2 は 0xFF を読み出します。このボードはより小さい ROM の先をそう読み出しますが、空のページも同じです。判別のためダンプは %3 KB すべてを読みます。</translation>
    </message>
</context>
<context>
    <name>romsize</name>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 バイト</translation>
    </message>
</context>
<context>
    <name>sfcThreadDump</name>
    <message>
        <source>The image is too small to hold a header.</source>
        <translation>イメージが小さすぎてヘッダーを含みません。</translation>
    </message>
    <message>
        <source>Checksum</source>
        <translation>チェックサム</translation>
    </message>
    <message>
        <source>Checksum complement</source>
        <translation>チェックサムの補数</translation>
    </message>
    <message>
        <source>The bank register at 0x%1 reads 0x%2 after 0x%3 was written: the cartridge did not select that ROM block, so the image would not be its ROM.</source>
        <translation>0x%1 のバンクレジスタに 0x%3 を書き込んだ後、0x%2 が読み出されました。カートリッジがそのROMブロックを選択しなかったため、イメージはROMと一致しません。</translation>
    </message>
    <message>
        <source>Board: S-DD1, from the header&apos;s chipset byte; read through its bank registers.</source>
        <translation>ボード：S-DD1（ヘッダーのチップセットバイトによる）。バンクレジスタを通して読み込みます。</translation>
    </message>
    <message>
        <source>Board: SA-1, from the header&apos;s chipset byte; read through its bank registers.</source>
        <translation>ボード：SA-1（ヘッダーのチップセットバイトによる）。バンクレジスタを通して読み込みます。</translation>
    </message>
    <message>
        <source>Board: SPC7110, from the header&apos;s chipset byte; read through its bank registers.</source>
        <translation>ボード：SPC7110（ヘッダーのチップセットバイトによる）。バンクレジスタを通して読み込みます。</translation>
    </message>
    <message>
        <source>Unknow mapper:</source>
        <translation>不明なマッパー：</translation>
    </message>
    <message>
        <source>96 Mbit cartridges are not read: how their boards decode the bus is not known, so the image could not be shown to be the ROM.</source>
        <translation>96 Mbitのカートリッジは読み込みません。ボードのアドレスデコードが不明なため、イメージがROMであると確かめられません。</translation>
    </message>
    <message>
        <source>the header&apos;s chipset %1 names this size</source>
        <translation>ヘッダーのチップセット %1 がこのサイズを示しています</translation>
    </message>
    <message>
        <source>the header&apos;s size code %1 names this size</source>
        <translation>ヘッダーのサイズコード %1 がこのサイズを示しています</translation>
    </message>
    <message>
        <source>the game table&apos;s row for %1 names this size</source>
        <translation>ゲーム表の %1 の行がこのサイズを示しています</translation>
    </message>
    <message>
        <source>what was read past it repeats the ROM as the console&apos;s address decoding mirrors it</source>
        <translation>その先で読んだ内容は、本体のアドレスデコードによるミラーとしてROMを繰り返しています</translation>
    </message>
    <message>
        <source>the header&apos;s checksum and its complement match</source>
        <translation>ヘッダーのチェックサムとその補数が一致しています</translation>
    </message>
</context>
<context>
    <name>sfcThreadInfo</name>
    <message>
        <source>--SFC/SNES Cartridge information--</source>
        <translation>--スーパーファミコン/SNES カートリッジ情報--</translation>
    </message>
    <message>
        <source>Title: </source>
        <translation>タイトル：</translation>
    </message>
    <message>
        <source>Company: </source>
        <translation>発売元：</translation>
    </message>
    <message>
        <source>Year: </source>
        <translation>発売年：</translation>
    </message>
    <message>
        <source>Alt name: </source>
        <translation>別タイトル：</translation>
    </message>
    <message>
        <source>ROM SIZE: </source>
        <translation>ROMサイズ：</translation>
    </message>
    <message>
        <source>Mbit</source>
        <translation>Mbit</translation>
    </message>
    <message>
        <source>RAM SIZE: </source>
        <translation>RAMサイズ：</translation>
    </message>
    <message>
        <source>Kbytes</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>Can not auto detect cartridge information</source>
        <translation>カートリッジの情報を自動で判別できません</translation>
    </message>
    <message>
        <source>Please set ROM SIZE by yourself to dump the ROM</source>
        <translation>ROMをダンプするには、ROMサイズを手動で設定してください</translation>
    </message>
    <message>
        <source>%1 Mbit</source>
        <translation>%1 Mbit</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 バイト</translation>
    </message>
    <message>
        <source>Not known: the MMC type (map mode %1 is not a documented value).</source>
        <translation>不明：マッパー（マップモード %1 は既知の値ではありません）。</translation>
    </message>
    <message>
        <source>Not known: the ROM size (size code %1 is not a documented size, and a board with chipset 0x%2 is not probed).</source>
        <translation>不明：ROMサイズ（サイズコード %1 は既知のサイズではなく、チップセット 0x%2 のボードは調べません）。</translation>
    </message>
    <message>
        <source>MMC type: LOROM, by probing the cartridge (bank 0 shows its header with and without A15).</source>
        <translation>マッパー：LOROM（カートリッジを調べた結果：バンク0はA15の有無にかかわらずヘッダーを示します）。</translation>
    </message>
    <message>
        <source>MMC type: HIROM, for an ExHiROM board, by probing the cartridge (bank 0 shows a header that banks 0xC0-0xFF do not).</source>
        <translation>マッパー：HIROM、ExHiROMボード（カートリッジを調べた結果：バンク0にはバンク0xC0～0xFFにないヘッダーがあります）。</translation>
    </message>
    <message>
        <source>MMC type: HIROM, by probing the cartridge (bank 0 answers A15 and bank 0xC0 shows the header).</source>
        <translation>マッパー：HIROM（カートリッジを調べた結果：バンク0はA15に応答し、バンク0xC0にヘッダーがあります）。</translation>
    </message>
    <message>
        <source>The header&apos;s map mode %1 says otherwise; the cartridge decides.</source>
        <translation>ヘッダーのマップモード %1 とは異なりますが、カートリッジの結果を採用します。</translation>
    </message>
    <message>
        <source>ROM size %1 from where the cartridge repeats; the header&apos;s size code %2 is not a documented size.</source>
        <translation>ROMサイズ %1（カートリッジが繰り返す位置による）。ヘッダーのサイズコード %2 は既知のサイズではありません。</translation>
    </message>
    <message>
        <source>ROM size %1 from where the ExHiROM board&apos;s upper part repeats (every %2 from 4 MB on); the header&apos;s size code %3 names the next power of two.</source>
        <translation>ROMサイズ %1（ExHiROMボードの上位部分が繰り返す位置による：4 MB以降 %2 ごと）。ヘッダーのサイズコード %3 は次の2のべき乗を示しています。</translation>
    </message>
    <message>
        <source>ROM size %1 from where the cartridge repeats; the header&apos;s size code %2 says only %3.</source>
        <translation>ROMサイズ %1（カートリッジが繰り返す位置による）。ヘッダーのサイズコード %2 では %3 しかありません。</translation>
    </message>
    <message>
        <source>ROM size %1 from the header&apos;s size code %2; the cartridge repeats from %3 on, so the dump keeps only what is ROM.</source>
        <translation>ROMサイズ %1（ヘッダーのサイズコード %2 による）。カートリッジは %3 以降で繰り返すため、ダンプはROMの部分だけを保存します。</translation>
    </message>
    <message>
        <source>ROM size %1 from the header&apos;s size code %2, and the cartridge repeats from there on.</source>
        <translation>ROMサイズ %1（ヘッダーのサイズコード %2 による。カートリッジもそこから繰り返します）。</translation>
    </message>
    <message>
        <source>ROM size %1 from the header&apos;s size code %2; the %3 board shows no repeat within %4, as that size says.</source>
        <translation>ROMサイズ %1（ヘッダーのサイズコード %2 による）。%3 ボードは %4 以内で繰り返さず、このサイズと一致します。</translation>
    </message>
    <message>
        <source>ROM size %1 from where the %2 board&apos;s ROM repeats; the header&apos;s size code %3 is not a documented size.</source>
        <translation>ROMサイズ %1（%2 ボードのROMが繰り返す位置による）。ヘッダーのサイズコード %3 は既知のサイズではありません。</translation>
    </message>
    <message>
        <source>ROM size %1 from where the %2 board&apos;s ROM repeats; the header&apos;s size code %3 says only %4.</source>
        <translation>ROMサイズ %1（%2 ボードのROMが繰り返す位置による）。ヘッダーのサイズコード %3 では %4 しかありません。</translation>
    </message>
    <message>
        <source>ROM size %1 from the header&apos;s size code %2, and the %3 board&apos;s ROM repeats from there on.</source>
        <translation>ROMサイズ %1（ヘッダーのサイズコード %2 による。%3 ボードのROMもそこから繰り返します）。</translation>
    </message>
    <message>
        <source>ROM size %1 from the header&apos;s size code %2; the %3 board&apos;s ROM repeats from %4 on, so the dump keeps only what is ROM.</source>
        <translation>ROMサイズ %1（ヘッダーのサイズコード %2 による）。%3 ボードのROMは %4 以降で繰り返すため、ダンプはROMの部分だけを保存します。</translation>
    </message>
    <message>
        <source>ROM size %1, all the %2 board shows: no repeat within %3, and the header&apos;s size code %4 does not name more; the dump decides from what it reads.</source>
        <translation>ROMサイズ %1（%2 ボードが示す全体）：%3 以内に繰り返しがなく、ヘッダーのサイズコード %4 もそれより大きいサイズを示していません。ダンプが読み込んだ内容から決定します。</translation>
    </message>
    <message>
        <source>Not known: a Super Famicom header (map mode %1 is not a documented value and the checksum at 00:FFDE does not match its complement).</source>
        <translation>不明：スーパーファミコンのヘッダー（マップモード %1 は既知の値ではなく、00:FFDE のチェックサムが補数と一致しません）。</translation>
    </message>
</context>
<context>
    <name>smsThreadDump</name>
    <message>
        <source>Codemasters mapper, by its header at 0x7FE0: banks are read through 0x8000.</source>
        <translation>コードマスターズ製マッパー（0x7FE0のヘッダーによる）：バンクは0x8000から読み込みます。</translation>
    </message>
    <message>
        <source>No &quot;TMR SEGA&quot; header: this cartridge carries no checksum.</source>
        <translation>「TMR SEGA」ヘッダーがありません。このカートリッジにはチェックサムがありません。</translation>
    </message>
    <message>
        <source>&quot;TMR SEGA&quot; checksum</source>
        <translation>「TMR SEGA」チェックサム</translation>
    </message>
    <message>
        <source>the &quot;TMR SEGA&quot; checksum matches over the range of a cartridge of this size</source>
        <translation>このサイズのカートリッジの範囲で「TMR SEGA」チェックサムが一致します</translation>
    </message>
    <message>
        <source>the &quot;TMR SEGA&quot; header&apos;s size code names this size</source>
        <translation>「TMR SEGA」ヘッダーのサイズコードがこのサイズを示しています</translation>
    </message>
    <message>
        <source>the Codemasters header counts this many banks</source>
        <translation>コードマスターズ製ヘッダーのバンク数がこのサイズに一致します</translation>
    </message>
    <message>
        <source>the game table gives this size</source>
        <translation>ゲーム表がこのサイズを示しています</translation>
    </message>
    <message>
        <source>the cartridge repeats it from here on, as a board of this size does</source>
        <translation>このサイズの基板と同じく、ここからカートリッジが内容を繰り返しています</translation>
    </message>
</context>
<context>
    <name>smsThreadInfo</name>
    <message>
        <source>Can not auto detect cartridge information</source>
        <translation>カートリッジの情報を自動で判別できません</translation>
    </message>
    <message>
        <source>Please set ROM SIZE by yourself to dump the ROM</source>
        <translation>ROMをダンプするには、ROMサイズを手動で設定してください</translation>
    </message>
    <message>
        <source>Mapper: Codemasters, by its header at 0x7FE0, which counts %1 banks of 16 KB.</source>
        <translation>マッパー：コードマスターズ製（0x7FE0のヘッダーによる。16 KBのバンクが %1 個）。</translation>
    </message>
    <message>
        <source>Product code: %1, version %2, from the header at %3.</source>
        <translation>製品コード：%1、バージョン %2（%3 のヘッダーによる）。</translation>
    </message>
    <message>
        <source>Not known: the region (code %1 in the header at %2).</source>
        <translation>不明：地域（%2 のヘッダーのコード %1）。</translation>
    </message>
    <message>
        <source>Region: %1, from the header at %2.</source>
        <translation>地域：%1（%2 のヘッダーによる）。</translation>
    </message>
    <message>
        <source>Not known: the checksum range (size code %1 in the header at %2).</source>
        <translation>不明：チェックサムの範囲（%2 のヘッダーのサイズコード %1）。</translation>
    </message>
    <message>
        <source>Checksum range: %1 KB, from the size code %2 in the header at %3.</source>
        <translation>チェックサムの範囲：%1 KB（%3 のヘッダーのサイズコード %2 による）。</translation>
    </message>
    <message>
        <source>No &quot;TMR SEGA&quot; header at 0x7FF0, 0x3FF0 or 0x1FF0.</source>
        <translation>0x7FF0、0x3FF0、0x1FF0 のいずれにも「TMR SEGA」ヘッダーがありません。</translation>
    </message>
    <message>
        <source>bank 0 paged into slot 2 is not what slot 0 shows</source>
        <translation>スロット2に切り替えたバンク0がスロット0の内容と一致しない</translation>
    </message>
    <message>
        <source>by where the banks paged into slot 2 repeat bank 0 (bank %1)</source>
        <translation>スロット2に切り替えたバンクがバンク0を繰り返す位置による（バンク %1）</translation>
    </message>
    <message>
        <source>as the header&apos;s size code says: no bank below 64 repeats bank 0</source>
        <translation>ヘッダーのサイズコードどおり。64未満のバンクはどれもバンク0を繰り返さない</translation>
    </message>
    <message>
        <source>as the Codemasters header says: no bank below 64 repeats bank 0</source>
        <translation>コードマスターズ製ヘッダーどおり。64未満のバンクはどれもバンク0を繰り返さない</translation>
    </message>
    <message>
        <source>no bank up to 50 repeats bank 0, and no header says 1 MB</source>
        <translation>50までのバンクはどれもバンク0を繰り返さず、1MBを示すヘッダーもない</translation>
    </message>
    <message>
        <source>no mapper answers and slot 2 does not repeat slot 0</source>
        <translation>マッパーが応答せず、スロット2はスロット0を繰り返さない</translation>
    </message>
    <message>
        <source>no mapper answers and slot 2 repeats slot 0</source>
        <translation>マッパーが応答せず、スロット2はスロット0を繰り返す</translation>
    </message>
    <message>
        <source>no mapper answers and the ROM repeats from 0x2000</source>
        <translation>マッパーが応答せず、ROMは0x2000から繰り返す</translation>
    </message>
    <message>
        <source>no mapper answers and the ROM repeats from 0x4000</source>
        <translation>マッパーが応答せず、ROMは0x4000から繰り返す</translation>
    </message>
    <message>
        <source>Not known: the ROM size (%1).</source>
        <translation>不明：ROMサイズ（%1）。</translation>
    </message>
    <message>
        <source>ROM size %1 KB, %2.</source>
        <translation>ROMサイズ %1 KB（%2）。</translation>
    </message>
    <message>
        <source>Find game: </source>
        <translation>該当ゲーム：</translation>
    </message>
    <message>
        <source>Please set ROM SIZE to </source>
        <translation>ROMサイズを次の値に設定してください：</translation>
    </message>
    <message>
        <source> Kbytes to dump ROM.</source>
        <translation> KB（ROMのダンプに必要）</translation>
    </message>
    <message>
        <source>Not known: the ROM size (the cartridge shows one byte value throughout its first 1 KB).</source>
        <translation>不明：ROMサイズ（カートリッジの先頭1 KBがすべて同じ値です）。</translation>
    </message>
    <message>
        <source>as a candidate: no mapper answers and slot 2 shows fill, as a smaller ROM may on a board that leaves it open; the dump reads the 48 KB and decides</source>
        <translation>候補です：マッパーが応答せず、スロット2は埋め草を示しています（上位を未接続のままにする基板では、より小さいROMでもこうなります）。ダンプで48 KBを読み込んで判定します</translation>
    </message>
    <message>
        <source>The cartridge repeats after %1 KB, but its header&apos;s checksum range is %2 KB.</source>
        <translation>カートリッジは %1 KB の後で繰り返していますが、ヘッダーのチェックサム範囲は %2 KB です。</translation>
    </message>
    <message>
        <source>The cartridge repeats after %1 KB, but its Codemasters header counts %2 KB.</source>
        <translation>カートリッジは %1 KB の後で繰り返していますが、コードマスターズ製ヘッダーでは %2 KB です。</translation>
    </message>
</context>
</TS>
