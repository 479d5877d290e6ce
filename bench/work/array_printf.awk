# input: text
# sort: yes
{ sum[$1] += $2; cnt[$1]++ }
END {
    for (k in sum)
        printf "%s %d %.3f\n", k, cnt[k], sum[k] / cnt[k]
}
