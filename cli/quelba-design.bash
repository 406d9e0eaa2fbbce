# bash completion for quelba-design                                   -*- shell-script -*-
# Installed as share/bash-completion/completions/quelba-design, where bash-completion loads it on
# the first Tab after the command's name. Works without bash-completion's helpers too.

_quelba_design()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=
    [ "$COMP_CWORD" -gt 0 ] && prev=${COMP_WORDS[COMP_CWORD-1]}
    # "--type=band": bash splits at '=' (COMP_WORDBREAKS), giving "--type" "=" "band".
    if [ "$cur" = "=" ]; then
        cur=
    elif [ "$prev" = "=" ] && [ "$COMP_CWORD" -gt 1 ]; then
        prev=${COMP_WORDS[COMP_CWORD-2]}
    fi

    local values=
    case $prev in
        --type) values="lowpass highpass bandpass bandstop" ;;
        --approx) values="butterworth chebyshev chebyshev2 elliptic bessel" ;;
        --order) values="2 4 6 8 10 12 14 16 18 20 22 24 26 28 30 32 34 36 38 40" ;;
        --print)
            values="listing log response json sos csv numpy matlab c c-float cmsis-f32 cmsis-q31"
            values+=" cmsis-q15 analysis compare compare-json"
            ;;
        --scale) values="lin db" ;;
        --fs | --f1 | --f2 | --ripple | --ripple-db | --stop-f1 | --stop-f2 | --atten)
            # A number in the user's locale: nothing to offer.
            COMPREPLY=()
            return 0
            ;;
        --listing | --output)
            compopt -o filenames 2>/dev/null
            local IFS=$'\n'
            COMPREPLY=($(compgen -f -- "$cur"))
            # '-' is standard input for --listing.
            if [ "$prev" = --listing ] && [[ - == "$cur"* ]]; then
                COMPREPLY+=(-)
            fi
            return 0
            ;;
    esac
    if [ -n "$values" ]; then
        COMPREPLY=($(compgen -W "$values" -- "$cur"))
        return 0
    fi

    local options="--type --approx --order --fs --f1 --f2 --ripple --ripple-db --print --scale --listing --output"
    options+=" --stop-f1 --stop-f2 --atten --batch --help --version"
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return 0
}
complete -F _quelba_design quelba-design
