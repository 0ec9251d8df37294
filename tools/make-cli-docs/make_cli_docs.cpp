// make-cli-docs TEMPLATE.1.in OUT.1 OUT-COMPLETION
//
// The manual page's synopsis and command sections and the whole bash
// completion of kd52l-cli, made from the commands' declarations.

#include <QFile>
#include <QSet>
#include <QTextStream>
#include <cstdio>

#include "cli/cli_options.h"
#include "make-man-pages/roff.h"

using namespace kd52l;
using namespace kd52l::cli;

namespace {

using roff::Joined;

QString Roff(const QString& text) {
  return roff::Escaped(text);
}

QString Synopsis() {
  QString text;
  for (const CliCommand* c : AllCommands()) {
    text += QStringLiteral(".B kd52l-cli ") + Roff(c->name) + QLatin1Char('\n');
    if (!c->file.isEmpty()) text += QStringLiteral(".I ") + c->file + QLatin1Char('\n');
    for (const OptionDecl& o : c->options) {
      const QString name = Roff(o.Name());
      if (o.required) {
        text += QStringLiteral(".B ") + name + QLatin1Char('\n');
        if (!o.IsFlag()) text += QStringLiteral(".I ") + Roff(o.value) + QLatin1Char('\n');
      } else if (o.IsFlag()) {
        text += QStringLiteral(".RB [ ") + name + QStringLiteral(" ]\n");
      } else {
        text += QStringLiteral(".RB [ ") + name + QStringLiteral("\n.IR ") + Roff(o.value) +
                QStringLiteral(" ]\n");
      }
    }
    text += QStringLiteral(".br\n");
  }
  return text;
}

QString Commands() {
  QString text;
  for (const CliCommand* c : AllCommands()) {
    text += QStringLiteral(".TP\n.B ") + Roff(c->name) + QLatin1Char('\n') +
            Roff(Joined(c->description)) + QStringLiteral("\n.RS\n");
    for (const OptionDecl& o : c->options) {
      text += QStringLiteral(".TP\n");
      QStringList names;
      for (const QString& n : o.names) names << Roff(n);
      text += o.IsFlag()
                  ? QStringLiteral(".B ") + names.join(QStringLiteral(", ")) + QLatin1Char('\n')
                  : QStringLiteral(".BI \"") + names.join(QStringLiteral(", ")) +
                        QStringLiteral(" \" ") + Roff(o.value) + QLatin1Char('\n');
      text += Roff(Joined(o.help)) + QLatin1Char('\n');
    }
    text += QStringLiteral(".RE\n");
  }
  return text;
}

// --- bash completion

QString Words(const QStringList& words) {
  return QLatin1Char('\'') + words.join(QLatin1Char(' ')) + QLatin1Char('\'');
}

// What the shell offers after an option, as a case branch's body.
QString ValueCompletion(const QString& completion) {
  if (completion == QLatin1String("ports")) return QStringLiteral("_kd52l_cli_ports");
  if (completion == QLatin1String("folders")) return QStringLiteral("_kd52l_cli_folders");
  if (completion.startsWith(QLatin1String("files:")))
    return QStringLiteral("_kd52l_cli_files '") + completion.mid(6) + QLatin1Char('\'');
  if (completion.startsWith(QLatin1String("words:")))
    return QStringLiteral("COMPREPLY=($(compgen -W '") + completion.mid(6) +
           QStringLiteral("' -- \"$cur\"))");
  return QStringLiteral(":");  // a value the shell cannot guess
}

QString FileExtension(const QString& file) {
  return file.contains(QLatin1Char('.')) ? file.section(QLatin1Char('.'), -1) : QString();
}

QString Completion() {
  QStringList firstWords, globals, valueGlobals;
  for (const CliCommand* c : AllCommands()) {
    const QString first = c->name.section(QLatin1Char(' '), 0, 0);
    if (!firstWords.contains(first)) firstWords << first;
  }
  for (const OptionDecl& o : RadioOptions()) {
    if (!o.global) continue;
    globals << o.names;
    if (!o.IsFlag()) valueGlobals << o.names;
  }
  QString branches;
  for (const CliCommand* c : AllCommands()) {
    QStringList options;
    QString values;
    for (const OptionDecl& o : c->options) {
      options << o.names;
      if (o.IsFlag()) continue;
      values += QStringLiteral("                ") + o.names.join(QStringLiteral(" | ")) +
                QStringLiteral(")\n                    ") + ValueCompletion(o.completion) +
                QStringLiteral("\n                    return\n                    ;;\n");
    }
    options << QStringLiteral("--help");
    const QString ext = FileExtension(c->file);
    branches += QStringLiteral("        \"") + c->name + QStringLiteral("\")\n");
    branches += QStringLiteral("            options=") + Words(options) + QLatin1Char('\n');
    if (!values.isEmpty())
      branches += QStringLiteral("            case $prev in\n") + values +
                  QStringLiteral("            esac\n");
    if (!c->file.isEmpty())
      branches += QStringLiteral("            files='") + ext + QStringLiteral("'\n");
    branches += QStringLiteral("            ;;\n");
  }
  // Commands of two words ("batch write"): the second word.
  QString groups;
  for (const QString& first : firstWords) {
    QStringList seconds;
    for (const CliCommand* c : AllCommands())
      if (c->name.section(QLatin1Char(' '), 0, 0) == first && c->name.contains(QLatin1Char(' ')))
        seconds << c->name.section(QLatin1Char(' '), 1);
    if (seconds.isEmpty()) continue;
    groups += QStringLiteral("        ") + first +
              QStringLiteral(
                  ")\n            if [[ -z $sub ]]; then\n"
                  "                COMPREPLY=($(compgen -W ") +
              Words(seconds) +
              QStringLiteral(
                  " -- \"$cur\"))\n                return\n            fi\n"
                  "            key=\"$command $sub\"\n            ;;\n");
  }

  QString script = QStringLiteral(
      R"bash(# bash completion for kd52l-cli                             -*- shell-script -*-
# Made at build time from the commands' declarations: commands, their
# options, the values an option takes (editions, serial ports, folders, files
# by their ending) and the file a command takes. Plain bash.

_kd52l_cli_files() {
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    if [[ -n $1 ]]; then
        COMPREPLY=($(compgen -d -- "$cur") $(compgen -f -X "!*.@($1)" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

_kd52l_cli_folders() {
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -d -- "$cur"))
}

_kd52l_cli_ports() {
    local ports
    ports=$(compgen -G '/dev/ttyUSB*'; compgen -G '/dev/ttyACM*'; compgen -G '/dev/serial/by-id/*')
    COMPREPLY=($(compgen -W "$ports" -- "$cur"))
}

_kd52l_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local -a words=("${COMP_WORDS[@]}")
    local cword=$COMP_CWORD
    shopt -s extglob

    # The command: the first word that is not an option or an option's value
    # (the shared options may come before it).
    local i command="" sub="" skip=0
    for ((i = 1; i < cword; i++)); do
        if ((skip)); then
            skip=0
            continue
        fi
        case ${words[i]} in
            @VALUE_GLOBALS@) skip=1 ;;
            -*) ;;
            *)
                if [[ -z $command ]]; then
                    command=${words[i]}
                elif [[ -z $sub ]]; then
                    sub=${words[i]}
                fi
                ;;
        esac
    done

    if [[ -z $command ]]; then
        case $prev in
            --edition)
                COMPREPLY=($(compgen -W 'a b' -- "$cur"))
                return
                ;;
            @VALUE_GLOBALS@)
                return
                ;;
        esac
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '@GLOBALS@ --version --help' -- "$cur"))
        else
            COMPREPLY=($(compgen -W '@COMMANDS@ help' -- "$cur"))
        fi
        return
    fi

    local key=$command options="" files=""
    case $command in
@GROUPS@        help)
            COMPREPLY=($(compgen -W '@COMMANDS@' -- "$cur"))
            return
            ;;
    esac
    case $key in
@BRANCHES@    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    [[ -n $files ]] && _kd52l_cli_files "$files"
}
complete -F _kd52l_cli kd52l-cli
)bash");
  script.replace(QStringLiteral("@VALUE_GLOBALS@"), valueGlobals.join(QStringLiteral(" | ")));
  script.replace(QStringLiteral("@GLOBALS@"), globals.join(QLatin1Char(' ')));
  script.replace(QStringLiteral("@COMMANDS@"), firstWords.join(QLatin1Char(' ')));
  script.replace(QStringLiteral("@GROUPS@"), groups);
  script.replace(QStringLiteral("@BRANCHES@"), branches);
  return script;
}

bool Write(const QString& path, const QString& text) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(text.toUtf8()) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make-cli-docs TEMPLATE.1.in OUT.1 OUT-COMPLETION\n");
    return 2;
  }
  QFile in(QString::fromLocal8Bit(argv[1]));
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "make-cli-docs: cannot read %s\n", argv[1]);
    return 1;
  }
  QString man = QString::fromUtf8(in.readAll());
  man.replace(QStringLiteral("@SYNOPSIS@\n"), Synopsis());
  man.replace(QStringLiteral("@COMMANDS@\n"), Commands());
  man.replace(QStringLiteral("@VERSION@"), QStringLiteral(KD52L_VERSION));
  if (!Write(QString::fromLocal8Bit(argv[2]), man) ||
      !Write(QString::fromLocal8Bit(argv[3]), Completion())) {
    std::fprintf(stderr, "make-cli-docs: cannot write the outputs\n");
    return 1;
  }
  return 0;
}
